#include "xml/TreeMemory.h"

#include "base/RoundUp.h"
#include "platform/AddressSanitizer.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace Zandrel::treememory {
namespace {

constexpr std::size_t kSmallestBulkText = 32 * 1024;

/// The heap keeps a freed block of up to about this size for the next document; a larger one it maps afresh.
constexpr std::size_t kLargestBlock = 30 * 1024 * 1024;

/// More parts than a block can hold: its count starts here, so that cutting a part need not touch the count.
constexpr std::size_t kAllParts = kLargestBlock;

/// The head of a block; its bytes follow.
struct Block {
    void release(std::size_t count) {
        if (liveParts.fetch_sub(count, std::memory_order_acq_rel) == count)
            ::operator delete(this);
    }

    std::atomic<std::size_t> liveParts = kAllParts;
};

/// Precedes every part.
struct Header {
    Block* block; ///< null for a part that has the allocation to itself
};

constexpr std::size_t aligned(std::size_t size) {
    return roundUp(size, alignof(Header));
}

/// Cuts texts from the back of a block and all else from the front, so that a walk over the elements reads
/// neighbouring memory.
class Cutter {
public:
    bool isActive() const { return m_textSize > 0; }

    void begin(std::size_t textSize) { m_textSize = textSize; }

    void end() {
        leaveBlock();
        *this = {};
    }

    /// Null for a part that is better off on its own.
    Header* cut(std::size_t size, Kind kind) {
        if (!isActive() || (aligned(size) > static_cast<std::size_t>(m_back - m_front) && !takeBlockFor(size)))
            return nullptr;
        std::byte* start = m_front;
        if (kind == Kind::Text)
            start = m_back -= aligned(size);
        else
            m_front += aligned(size);
        ++m_parts;
        platform::markInUse(start, size, true);
        return new (start) Header{m_block};
    }

private:
    /// The tree of a feed takes about twice its text. What needs more gets it in smaller steps.
    bool takeBlockFor(std::size_t partSize) {
        const std::size_t size = aligned(std::min(m_block ? m_textSize / 4 : m_textSize * 2, kLargestBlock));
        if (partSize > size / 4)
            return false;
        auto* block = new (::operator new(sizeof(Block) + size)) Block;
        leaveBlock();
        m_block = block;
        m_front = reinterpret_cast<std::byte*>(block + 1);
        m_back = m_front + size;
        m_parts = 0;
        platform::markInUse(m_front, size, false);
        return true;
    }

    void leaveBlock() {
        if (m_block)
            m_block->release(kAllParts - m_parts);
    }

    std::size_t m_textSize = 0;
    Block* m_block = nullptr;
    std::byte* m_front = nullptr;
    std::byte* m_back = nullptr;
    std::size_t m_parts = 0;
};

thread_local Cutter cutter;

} // namespace

void* allocate(std::size_t size, Kind kind) {
    const std::size_t whole = sizeof(Header) + size;
    Header* header = cutter.cut(whole, kind);
    return (header ? header : new (::operator new(whole)) Header{nullptr}) + 1;
}

void deallocate(void* part, std::size_t size) noexcept {
    Header* header = static_cast<Header*>(part) - 1;
    Block* block = header->block;
    if (!block) {
        ::operator delete(header);
        return;
    }
    platform::markInUse(header, sizeof(Header) + size, false);
    block->release(1);
}

BulkScope::BulkScope(std::size_t textSize) : m_began(textSize >= kSmallestBulkText && !cutter.isActive()) {
    if (m_began)
        cutter.begin(textSize);
}

BulkScope::~BulkScope() {
    if (m_began)
        cutter.end();
}

} // namespace Zandrel::treememory
