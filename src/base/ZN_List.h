#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace Zandrel {

template <typename T>
class ZN_List;

/// One link of a `ZN_List`. It owns the item after it.
template <typename T>
class ZN_ListItem {
public:
    explicit ZN_ListItem(T value) : m_value(value) {}
    ZN_ListItem(const ZN_ListItem&) = delete;
    ZN_ListItem& operator=(const ZN_ListItem&) = delete;

    T getValue() const { return m_value; }
    void setValue(T value) { m_value = value; }
    bool equals(const ZN_ListItem& other) const { return m_value == other.m_value; }

    /// Null at the ends of the list.
    ZN_ListItem* getNext() const { return m_next.get(); }
    ZN_ListItem* getPrevious() const { return m_previous; }

    /// Once an item is in a list, only that list may call these.
    void setNext(std::unique_ptr<ZN_ListItem> next) { m_next = std::move(next); }
    void setPrevious(ZN_ListItem* previous) { m_previous = previous; }

private:
    friend class ZN_List<T>;

    T m_value;
    std::unique_ptr<ZN_ListItem> m_next;
    ZN_ListItem* m_previous = nullptr;
};

/// A doubly linked list of integers or borrowed pointers. It owns its items.
/// Where there is no value to give, the result is 0 or null.
template <typename T>
class ZN_List {
public:
    using Item = ZN_ListItem<T>;

    ZN_List() = default;
    ZN_List(const ZN_List&) = delete;
    ZN_List& operator=(const ZN_List&) = delete;
    ~ZN_List() { removeAll(); }

    Item* getHead() const { return m_head.get(); }
    Item* getTail() const { return m_tail; }
    std::size_t getCount() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    T headValue() const { return valueOf(getHead()); }
    T tailValue() const { return valueOf(getTail()); }

    /// Gives `value` when an item carries it.
    T findValue(T value) const { return valueOf(find(value)); }

    /// Adds at the head.
    void addValue(T value) { pushFront(std::make_unique<Item>(value)); }
    void addValueBack(T value) { pushBack(std::make_unique<Item>(value)); }
    void insertValueAfter(T value, Item& existing) { insertAfter(std::make_unique<Item>(value), existing); }

    /// These do nothing with a null item. `existing` must belong to this list.
    void pushFront(std::unique_ptr<Item> item) { link(std::move(item), nullptr); }
    void pushBack(std::unique_ptr<Item> item) { link(std::move(item), m_tail); }
    void insertAfter(std::unique_ptr<Item> item, Item& existing) { link(std::move(item), &existing); }

    /// Changes the first item that carries `old`.
    void replaceValue(T old, T value) {
        if (Item* item = find(old))
            item->setValue(value);
    }

    /// Destroys `item`, which must be null or belong to this list.
    void removeItem(Item* item) {
        if (!item || isEmpty())
            return;
        setPreviousOf(item->getNext(), item->getPrevious());
        std::unique_ptr<Item> rest = std::move(item->m_next);
        linkAfter(item->getPrevious()) = std::move(rest);
        --m_count;
    }

    /// Removes the first item that carries `value`.
    void removeValue(T value) { removeItem(find(value)); }

    T popFront() { return take(getHead()); }
    T popBack() { return take(getTail()); }

    void removeAll() {
        // One by one: left to the items' destructors, a long list would exhaust the stack.
        while (!isEmpty())
            popFront();
    }

    /// For a list of pointers to objects made with `new`: deletes them too.
    void removeAllFreeValues() {
        static_assert(std::is_pointer_v<T>);
        while (!isEmpty())
            delete popFront();
    }

    /// Replaces the items of `other` with these, leaving this list empty.
    void moveTo(ZN_List& other) {
        if (&other == this)
            return;
        other.removeAll();
        other.m_head = std::move(m_head);
        other.m_tail = std::exchange(m_tail, nullptr);
        other.m_count = std::exchange(m_count, 0);
    }

private:
    static T valueOf(const Item* item) { return item ? item->getValue() : T{}; }

    Item* find(T value) const {
        Item* item = getHead();
        while (item && item->getValue() != value)
            item = item->getNext();
        return item;
    }

    /// In these three, a null neighbour stands for the end of the list.
    std::unique_ptr<Item>& linkAfter(Item* previous) { return previous ? previous->m_next : m_head; }

    void setPreviousOf(Item* next, Item* previous) {
        if (next)
            next->setPrevious(previous);
        else
            m_tail = previous;
    }

    void link(std::unique_ptr<Item> item, Item* previous) {
        if (!item)
            return;
        item->setPrevious(previous);
        item->setNext(std::move(linkAfter(previous)));
        setPreviousOf(item->getNext(), item.get());
        linkAfter(previous) = std::move(item);
        ++m_count;
    }

    T take(Item* item) {
        const T value = valueOf(item);
        removeItem(item);
        return value;
    }

    std::unique_ptr<Item> m_head;
    Item* m_tail = nullptr;
    std::size_t m_count = 0;
};

} // namespace Zandrel
