#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Where the parts of element trees are allocated.
///
/// Normally each part comes from the heap on its own. While a large document is being built, parts are cut one
/// after the other from shared blocks, which makes building, walking and freeing it several times faster. Either way
/// a part is freed on its own, on any thread, so elements move freely between documents; a block goes with its last.
///
/// The blocks of a document come from the heap, which keeps them for the next one, unless its text is so large (32 MB
/// or more) that the heap would give them back to the system once they are freed. Those blocks, and the held copy of
/// the text, are then mapped on their own, backed by huge pages where the system offers them, so that building the
/// tree afresh faults once per huge page and not once per page; each is unmapped when it goes.
///
/// The document that was built keeps its blocks as its `Home`. When it goes, the parts that lie in them are counted
/// off without being touched, so that freeing it reads only the elements themselves, and not every text. A copy of
/// the text that was read can be held as one more block, and texts kept where they stood in it, each a part of it.
///
/// A home is sealed while its document is known to be the only user of its blocks, and its tree to own nothing
/// elsewhere: nothing was spilled to the heap while it was built, and no edit has since touched the tree or moved a
/// part in or out. The document of a sealed home gives its blocks back whole, without reading a single element;
/// a prologue element that was built beside the tree must be gone by then.
namespace Zandrel::treememory {

enum class Kind { Structure, Text };

/// Aligned for pointers and sizes, except a text, which may stand anywhere.
void* allocate(std::size_t size, Kind kind);
void deallocate(void* part, std::size_t size) noexcept;

struct Block;

/// The blocks that a document was built in. It keeps each alive, whatever becomes of their parts, until it goes.
class Home {
public:
    Home() = default;
    Home(Home&& other) noexcept;
    Home& operator=(Home&& other) noexcept;
    ~Home();

    /// While this lives, the parts that the calling thread frees from `home`'s blocks are counted off together when
    /// it ends, without reading them. Inside another one it changes nothing.
    class Leaving {
    public:
        explicit Leaving(Home& home);
        Leaving(const Leaving&) = delete;
        Leaving& operator=(const Leaving&) = delete;
        ~Leaving();

    private:
        Home* m_home; ///< null when this changes nothing
    };

    /// Whether every part that is still alive in the blocks belongs to the document's own tree, and the tree has
    /// nothing anywhere else. The document keeps this true by breaking the seal before any edit.
    bool isSealed() const { return m_sealed; }
    void breakSeal() { m_sealed = false; }

    /// For a sealed home whose document drops its tree unread: the blocks go whole, whatever their parts, when the
    /// home goes. Parts of other documents that are freed before that are counted off as usual.
    void abandonParts() { m_abandoned = m_sealed; }

private:
    friend class Cutter;
    friend void deallocate(void* part, std::size_t size) noexcept;

    struct Span {
        Block* block;
        const std::byte* begin;
        const std::byte* end;
        std::size_t freed; ///< parts freed while leaving, not yet counted off
    };

    void add(Block* block, std::size_t size);
    void release() noexcept;

    /// False for a part from elsewhere.
    bool countOff(const void* part) noexcept;
    void flushFreed() noexcept;

    std::vector<Span> m_spans;
    std::size_t m_lastSpan = 0;
    bool m_sealed = false;
    bool m_abandoned = false;
};

/// While this lives, the calling thread's allocations come from blocks, if `textSize` bytes of input make that
/// worthwhile. Inside another one it changes nothing.
class BulkScope {
public:
    explicit BulkScope(std::size_t textSize);
    BulkScope(const BulkScope&) = delete;
    BulkScope& operator=(const BulkScope&) = delete;
    ~BulkScope();

    /// The blocks cut so far, for the document that was built; empty when there are none or this scope changes
    /// nothing. Whatever the scope allocates after this comes from new blocks, which are not the home's.
    Home takeHome();

    /// A copy of the text being read, held like a block, in which texts can be kept in place (`TextInPlace`); empty
    /// when this scope changes nothing or holds one already.
    std::span<char> holdInput(std::string_view text);

private:
    bool m_began;
};

/// While this lives, the next text that the calling thread allocates is placed at `start`, behind the header of a
/// part, if it fits before `end`. The room must lie in the held input and be read by nothing else any more; it
/// becomes a part of the input, so that the input lives as long as the text.
class TextInPlace {
public:
    TextInPlace(char* start, char* end);
    TextInPlace(const TextInPlace&) = delete;
    TextInPlace& operator=(const TextInPlace&) = delete;
    ~TextInPlace();
};

/// A base for the classes whose objects are parts.
struct Part {
    static void* operator new(std::size_t size) { return allocate(size, Kind::Structure); }
    static void operator delete(void* part, std::size_t size) noexcept { deallocate(part, size); }
};

template <typename T>
struct Allocator {
    using value_type = T;

    Allocator() = default;
    template <typename Other>
    Allocator(const Allocator<Other>& /*other*/) {}

    T* allocate(std::size_t count) {
        constexpr Kind kKind = sizeof(T) == 1 ? Kind::Text : Kind::Structure;
        return static_cast<T*>(treememory::allocate(count * sizeof(T), kKind));
    }
    void deallocate(T* part, std::size_t count) noexcept { treememory::deallocate(part, count * sizeof(T)); }
    bool operator==(const Allocator&) const = default;
};

using String = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

template <typename T>
using Vector = std::vector<T, Allocator<T>>;

} // namespace Zandrel::treememory
