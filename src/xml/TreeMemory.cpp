#include "xml/TreeMemory.h"

#include "base/RoundUp.h"
#include "platform/AddressSanitizer.h"
#include "platform/Memory.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace Zandrel::treememory {

/// The head of a block; its bytes follow.
struct Block {
    /// A block of `size` bytes that `parts` parts keep alive: mapped on its own when `mapped`, and where the system
    /// refuses that, or else, from the heap.
    static Block* make(std::size_t size, std::size_t parts, bool mapped) {
        const std::size_t whole = sizeof(Block) + size;
        const ByteSpan pages = mapped ? platform::mapWholePages(whole) : ByteSpan();
        if (pages.empty())
            return new (::operator new(whole)) Block{parts, {}};
        return new (pages.data()) Block{parts, pages};
    }

    /// What a block made for `size` bytes can hold: all of the whole pages that it was given when mapped. Either way
    /// its end stays aligned like its start.
    std::size_t room(std::size_t size) const { return pages.empty() ? size : pages.size() - sizeof(Block); }

    void release(std::size_t count) noexcept {
        if (liveParts.fetch_sub(count, std::memory_order_acq_rel) == count)
            free();
    }

    /// Whatever its parts.
    void free() noexcept {
        if (pages.empty()) {
            ::operator delete(this);
            return;
        }
        const ByteSpan whole = pages;
        platform::unmapWholePages(whole);
    }

    std::atomic<std::size_t> liveParts;
    ByteSpan pages; ///< the block's own mapping, which it starts; empty for a block from the heap
};

namespace {

constexpr std::size_t kSmallestBulkText = 32 * 1024;

/// The heap keeps a freed block of up to about this size for the next document; a larger one it maps afresh.
constexpr std::size_t kLargestBlock = 30 * 1024 * 1024;

/// From this much text on, a document takes its blocks, and the held copy of its text, straight from the system. Its
/// tree takes about twice the text, which with the copy is more than the heap keeps once it is freed: the heap gives
/// back to the system what it holds free above twice its largest threshold for mapping afresh (32 MB), so that the
/// next such document would fault all of it in again anyway.
constexpr std::size_t kSmallestMappedText = 32 * 1024 * 1024;

/// More parts than a block can hold: its count starts here, so that cutting a part need not touch the count.
constexpr std::size_t kAllParts = kLargestBlock;

/// More parts than the input can hold, whatever its size.
constexpr std::size_t kAllInputParts = std::numeric_limits<std::size_t>::max() / 2;

/// Precedes every part. A text kept inside the input may stand at any address, so a header is read and written as
/// bytes.
struct Header {
    Block* block; ///< null for a part that has the allocation to itself
};

Block* blockBefore(const void* part) {
    Header header{};
    std::memcpy(&header, static_cast<const std::byte*>(part) - sizeof(Header), sizeof(Header));
    return header.block;
}

void* placeAfterHeader(void* at, Block* block) {
    const Header header{block};
    std::memcpy(at, &header, sizeof(Header));
    return static_cast<std::byte*>(at) + sizeof(Header);
}

constexpr std::size_t aligned(std::size_t size) {
    return roundUp(size, alignof(Header));
}

/// The blocks of the document that the calling thread is building. They are kept apart from the cutter, so that the
/// cutter has nothing to destroy and each allocation reaches it without a check that it was made.
thread_local Home cutHome;

} // namespace

/// Cuts texts from the back of a block and all else from the front, so that a walk over the elements reads
/// neighbouring memory.
class Cutter {
public:
    bool isActive() const { return m_textSize > 0; }
    bool hasOffer() const { return m_offer.start != nullptr; }
    Block* currentBlock() const { return m_block; }

    void begin(std::size_t textSize) {
        m_textSize = textSize;
        m_mapped = textSize >= kSmallestMappedText;
    }

    void end() {
        leaveBlock();
        leaveInput();
        *this = {};
        cutHome = Home();
    }

    /// Sealed unless some part had to come from the heap. Nothing more is cut from its blocks: what the scope still
    /// allocates comes from new ones.
    Home takeHome() {
        Home home = std::move(cutHome);
        home.m_sealed = !m_spilled;
        const std::size_t textSize = m_textSize;
        end();
        begin(textSize);
        return home;
    }

    std::span<char> holdInput(std::string_view text) {
        if (!isActive() || m_input || text.empty())
            return {};
        // One count more than the parts: the home's.
        m_input = Block::make(text.size(), kAllInputParts + 1, m_mapped);
        auto* start = reinterpret_cast<char*>(m_input + 1);
        std::memcpy(start, text.data(), text.size());
        cutHome.add(m_input, text.size());
        return {start, text.size()};
    }

    void offer(char* start, char* end) { m_offer = {start, end}; }

    /// The offered room, or null when the text does not fit there.
    void* takeOffer(std::size_t size) {
        const Offer offer = std::exchange(m_offer, {});
        if (!m_input || static_cast<std::size_t>(offer.end - offer.start) < sizeof(Header) + size)
            return nullptr;
        ++m_inputParts;
        return placeAfterHeader(offer.start, m_input);
    }

    /// The part, behind its header, from the current block. Null when it does not fit there, or when a text is to try
    /// an offered room first; always when not active. Nearly every part of a document that is built comes this way,
    /// so it only moves one end of the block.
    void* cutPartFromBlock(std::size_t size, Kind kind) {
        const std::size_t whole = sizeof(Header) + size;
        if ((kind == Kind::Text && hasOffer()) || aligned(whole) > static_cast<std::size_t>(m_back - m_front))
            return nullptr;
        return placeAfterHeader(cutFitting(whole, kind), m_block);
    }

    /// Null for a part that is better off on its own.
    std::byte* cut(std::size_t size, Kind kind) {
        if (!isActive())
            return nullptr;
        if (aligned(size) > static_cast<std::size_t>(m_back - m_front) && !takeBlockFor(size)) {
            m_spilled = true;
            return nullptr;
        }
        return cutFitting(size, kind);
    }

private:
    std::byte* cutFitting(std::size_t size, Kind kind) {
        std::byte* start = m_front;
        if (kind == Kind::Text)
            start = m_back -= aligned(size);
        else
            m_front += aligned(size);
        ++m_parts;
        platform::markInUse(start, size, true);
        return start;
    }

    /// The tree of a feed takes about twice its text. What needs more gets it in smaller steps.
    bool takeBlockFor(std::size_t partSize) {
        std::size_t size = aligned(std::min(m_block ? m_textSize / 4 : m_textSize * 2, kLargestBlock));
        if (partSize > size / 4)
            return false;
        // One count more than the parts: the home's.
        Block* block = Block::make(size, kAllParts + 1, m_mapped);
        size = block->room(size);
        cutHome.add(block, size);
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

    void leaveInput() {
        if (m_input)
            m_input->release(kAllInputParts - m_inputParts);
    }

    struct Offer {
        char* start = nullptr;
        char* end = nullptr;
    };

    std::size_t m_textSize = 0;
    Block* m_block = nullptr;
    std::byte* m_front = nullptr;
    std::byte* m_back = nullptr;
    std::size_t m_parts = 0;
    Block* m_input = nullptr; ///< the copy of the text being read, once it is held
    std::size_t m_inputParts = 0;
    bool m_spilled = false; ///< a part came from the heap while this was active
    bool m_mapped = false;  ///< blocks are mapped on their own
    Offer m_offer;
};

namespace {

constinit thread_local Cutter cutter;

/// The home of the document that the calling thread is freeing, or null.
thread_local Home* leaving = nullptr;

/// What the current block cannot give at once: an offered room, a new block, or the heap.
[[gnu::noinline]] void* allocateElsewhere(std::size_t size, Kind kind) {
    if (kind == Kind::Text && cutter.hasOffer()) {
        if (void* part = cutter.takeOffer(size))
            return part;
    }
    const std::size_t whole = sizeof(Header) + size;
    std::byte* start = cutter.cut(whole, kind);
    return start ? placeAfterHeader(start, cutter.currentBlock()) : placeAfterHeader(::operator new(whole), nullptr);
}

} // namespace

void* allocate(std::size_t size, Kind kind) {
    if (void* part = cutter.cutPartFromBlock(size, kind))
        return part;
    return allocateElsewhere(size, kind);
}

void deallocate(void* part, std::size_t size) noexcept {
    std::byte* start = static_cast<std::byte*>(part) - sizeof(Header);
    if (leaving && leaving->countOff(start)) {
        platform::markInUse(start, sizeof(Header) + size, false);
        return;
    }
    Block* block = blockBefore(part);
    if (!block) {
        ::operator delete(start);
        return;
    }
    platform::markInUse(start, sizeof(Header) + size, false);
    block->release(1);
}

Home::Home(Home&& other) noexcept
    : m_spans(std::move(other.m_spans)), m_lastSpan(other.m_lastSpan), m_sealed(std::exchange(other.m_sealed, false)),
      m_abandoned(std::exchange(other.m_abandoned, false)) {
    other.m_spans.clear();
}

Home& Home::operator=(Home&& other) noexcept {
    if (this != &other) {
        release();
        m_spans = std::move(other.m_spans);
        m_lastSpan = other.m_lastSpan;
        m_sealed = std::exchange(other.m_sealed, false);
        m_abandoned = std::exchange(other.m_abandoned, false);
        other.m_spans.clear();
    }
    return *this;
}

Home::~Home() {
    release();
}

void Home::add(Block* block, std::size_t size) {
    const auto* begin = reinterpret_cast<const std::byte*>(block + 1);
    m_spans.push_back({block, begin, begin + size, 0});
}

void Home::release() noexcept {
    for (const Span& span : m_spans) {
        if (m_abandoned)
            span.block->free();
        else
            span.block->release(1);
    }
    m_spans.clear();
    m_sealed = false;
    m_abandoned = false;
}

/// Decides by the address alone: a home block is whole until the home goes, so all that lies in it was cut from it.
bool Home::countOff(const void* part) noexcept {
    const auto* address = static_cast<const std::byte*>(part);
    const auto holds = [address](const Span& span) { return address >= span.begin && address < span.end; };
    if (m_lastSpan < m_spans.size() && holds(m_spans[m_lastSpan])) {
        ++m_spans[m_lastSpan].freed;
        return true;
    }
    const auto found = std::find_if(m_spans.begin(), m_spans.end(), holds);
    if (found == m_spans.end())
        return false;
    m_lastSpan = static_cast<std::size_t>(found - m_spans.begin());
    ++found->freed;
    return true;
}

/// The home's own count keeps each block alive through this.
void Home::flushFreed() noexcept {
    for (Span& span : m_spans) {
        if (span.freed > 0)
            span.block->release(std::exchange(span.freed, 0));
    }
}

Home::Leaving::Leaving(Home& home) : m_home(leaving ? nullptr : &home) {
    if (m_home)
        leaving = m_home;
}

Home::Leaving::~Leaving() {
    if (!m_home)
        return;
    leaving = nullptr;
    m_home->flushFreed();
}

BulkScope::BulkScope(std::size_t textSize) : m_began(textSize >= kSmallestBulkText && !cutter.isActive()) {
    if (m_began)
        cutter.begin(textSize);
}

BulkScope::~BulkScope() {
    if (m_began)
        cutter.end();
}

std::span<char> BulkScope::holdInput(std::string_view text) {
    return m_began ? cutter.holdInput(text) : std::span<char>();
}

TextInPlace::TextInPlace(char* start, char* end) {
    cutter.offer(start, end);
}

TextInPlace::~TextInPlace() {
    cutter.offer(nullptr, nullptr);
}

Home BulkScope::takeHome() {
    return m_began ? cutter.takeHome() : Home();
}

} // namespace Zandrel::treememory
