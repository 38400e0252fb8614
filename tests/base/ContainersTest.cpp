/*
 * Exercises the owning pointer array, the integer array, the doubly linked list and the queue
 * through their edge cases. Most tests apply a chain of edits to one container and compare the
 * whole content at the end, so each expectation depends on the calls before it. Ownership is
 * followed through the pointers handed back, or through the use count of a shared pointer when
 * many nodes are freed at once.
 */
#include "base/ExtIntArray.h"
#include "base/ExtPtrArray.h"
#include "base/Queue.h"
#include "base/ZN_List.h"

#include <gmock/gmock.h>

#include <climits>

namespace Zandrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsNull;
using testing::Pointee;

std::unique_ptr<int> boxed(int value) {
    return std::make_unique<int>(value);
}

/// The values from head to tail, having checked that the links back and the count agree.
std::vector<int> valuesOf(const ZN_List<int>& list) {
    std::vector<int> forward, backward;
    for (auto* item = list.getHead(); item; item = item->getNext())
        forward.push_back(item->getValue());
    // Inserting at the front turns the tail-to-head walk back into head-to-tail order, so a broken
    // backward link shows up as a difference from the forward walk.
    for (auto* item = list.getTail(); item; item = item->getPrevious())
        backward.insert(backward.begin(), item->getValue());
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward.size(), list.getCount());
    return forward;
}

TEST(ExtPtrArray, ToleratesIndexesOutsideTheArray) {
    ExtPtrArray<int> array;
    EXPECT_EQ(array.lastElement(), nullptr);
    EXPECT_EQ(array.pop(), nullptr);

    // Insert positions are clamped: 100 on an empty array becomes 0, and -3 becomes the front,
    // giving 1, 2. Setting index 3 then pads index 2 with null.
    array.insertAt(100, boxed(2));
    array.insertAt(-3, boxed(1));
    EXPECT_EQ(array.setAt(3, boxed(4)), nullptr);
    // A negative index stores nothing, so the element comes back to the caller instead of being
    // lost.
    EXPECT_THAT(array.setAt(-1, boxed(9)), Pointee(9));
    EXPECT_EQ(array.removeAt(4), nullptr);
    EXPECT_EQ(array.elementAt(-1), nullptr);
    EXPECT_THAT(array.removeAllNoDelete(), ElementsAre(Pointee(1), Pointee(2), IsNull(), Pointee(4)));
    EXPECT_TRUE(array.empty());
}

TEST(ExtPtrArray, HandsOverWhatItGivesUp) {
    ExtPtrArray<int> array;
    for (const int value : {1, 2, 3, 4})
        array.emplace(value);
    const int* third = array.elementAt(2);

    EXPECT_THAT(array.setAt(0, nullptr), Pointee(1));
    // Null is a value like another here: the slot emptied just above is removed, which moves the
    // third element from index 2 to index 1.
    array.removeValue(nullptr);
    EXPECT_EQ(array.indexOf(third), 1);
    EXPECT_EQ(array.removeValue(third).get(), third);
    EXPECT_THAT(array.pop(), Pointee(4));

    // The copied pointers are only borrowed; the array still owns the elements, so they are valid
    // only as long as it keeps them.
    std::vector<int*> borrowed;
    array.copyTo(borrowed);
    EXPECT_THAT(borrowed, ElementsAre(Pointee(2)));
}

TEST(ExtPtrArray, SortsKeepingTheOrderOfEqualElements) {
    ExtPtrArray<int> array;
    for (const int value : {31, 12, 30, 11})
        array.appendPtr(boxed(value));
    // Only the tens are compared, so 31 ties with 30 and 12 with 11. Each pair must keep its order
    // of insertion, which an unstable sort would not promise.
    array.sortPtrs([](int a, int b) { return a / 10 < b / 10; });
    EXPECT_THAT(array.removeAllNoDelete(), ElementsAre(Pointee(12), Pointee(11), Pointee(31), Pointee(30)));
}

TEST(ExtIntArray, PadsWithZerosAndIgnoresNegativeIndexes) {
    ExtIntArray array;
    EXPECT_EQ(array.pop(), 0);
    // The array grows as 0, -2, then 0, -2, 0, 5. The two inserts are clamped to the front and the
    // end, and removing index 6 from six elements changes nothing.
    array.setAt(1, -2);
    EXPECT_EQ(array.addToElement(3, 5), 5);
    EXPECT_EQ(array.addToElement(-1, 5), 0);
    array.insertAt(-7, 5);
    array.insertAt(70, 8);
    array.removeAt(6);
    EXPECT_EQ(std::vector(array.begin(), array.end()), (std::vector{5, 0, -2, 0, 5, 8}));

    EXPECT_EQ(array.countGreaterThan(-1), 5);
    EXPECT_EQ(array.indexOfFrom(5, -4), 0);
    EXPECT_EQ(array.indexOfFrom(5, 1), 4);
    EXPECT_EQ(array.indexOfFrom(5, 40), -1);
    // The last element is 8, so the sum would overflow an int; it stops at INT_MAX instead.
    EXPECT_EQ(array.addToElement(5, INT_MAX), INT_MAX);
    EXPECT_EQ(array.pop(), INT_MAX);
    // Both zeros go, not just the first.
    array.removeValue(0);
    EXPECT_EQ(std::vector(array.begin(), array.end()), (std::vector{5, -2, 5}));
}

TEST(ExtIntArray, GrowsByAtLeastItsStep) {
    ExtIntArray array(-1, -1);
    array.append(1);
    array.setGrowthStep(100);
    // This append has to grow the block by the new step of 100, leaving room for index 100. The
    // later setAt must therefore not move the storage, and the pointer taken in between stays
    // valid.
    array.append(2);
    const int* values = array.getArray();
    array.setAt(100, 3);
    EXPECT_EQ(array.getArray(), values);
}

TEST(ZnList, KeepsBothDirectionsLinked) {
    ZN_List<int> list;
    list.addValue(2);
    list.addValue(1);
    list.addValueBack(2);
    list.insertValueAfter(4, *list.getTail());
    list.insertValueAfter(7, *list.getHead());
    list.pushBack(nullptr);
    EXPECT_THAT(valuesOf(list), ElementsAre(1, 7, 2, 2, 4));

    // Only the first 2 is replaced, which leaves 1, 7, 3, 2, 4 and, once 7 is gone, 1, 3, 2, 4.
    list.replaceValue(2, 3);
    list.removeValue(7);
    list.removeValue(99);
    EXPECT_EQ(list.findValue(3), 3);
    EXPECT_EQ(list.findValue(7), 0);
    EXPECT_EQ(list.popFront(), 1);
    EXPECT_EQ(list.popBack(), 4);

    ZN_List<int> other;
    list.moveTo(other);
    EXPECT_THAT(valuesOf(other), ElementsAre(3, 2));
    EXPECT_THAT(valuesOf(list), IsEmpty());
    EXPECT_EQ(list.popBack(), 0);
}

TEST(ZnList, FreesALongListWithoutRecursion) {
    const auto shared = std::make_shared<int>();
    ZN_List<std::shared_ptr<int>*> list;
    for (int i = 0; i < 200'000; ++i)
        list.addValue(new std::shared_ptr<int>(shared));
    // Each node holds its own heap copy of the shared pointer, so the count falls back to 1 only
    // if every copy was deleted.
    list.removeAllFreeValues();
    EXPECT_EQ(shared.use_count(), 1);

    // These nodes are left to the destructor. Freeing them by nested calls, one per node, could
    // exhaust the stack at this length.
    for (int i = 0; i < 200'000; ++i)
        list.addValue(nullptr);
}

TEST(Queue, GivesTheOldestFirstAndThenNull) {
    Queue<std::unique_ptr<int>> queue;
    for (const int value : {1, 2, 3})
        queue.push(boxed(value));
    EXPECT_THAT(queue.pop(), Pointee(1));
    queue.discardHead();
    EXPECT_THAT(queue.pop(), Pointee(3));
    EXPECT_FALSE(queue.hasObjects());
    EXPECT_EQ(queue.pop(), nullptr);

    // Pushing after the queue has run empty shows that no link to a freed last node remains.
    queue.push(boxed(4));
    EXPECT_THAT(queue.pop(), Pointee(4));
}

TEST(Queue, FreesALongChainWithoutRecursion) {
    const auto shared = std::make_shared<int>();
    Queue<std::shared_ptr<int>> queue;
    for (int i = 0; i < 200'000; ++i)
        queue.push(shared);
    queue = {};
    EXPECT_EQ(shared.use_count(), 1);
}

} // namespace
} // namespace Zandrel
