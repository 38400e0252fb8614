#include "foundation/FileAccess.h"

#include "foundation/FileSys.h"
#include "foundation/SignatureSearch.h"

namespace Zandrel {

bool FileAccess::openUtf8(const char* name, LogBase& log) {
    if (viewOf(name).empty())
        return false;
    m_file = FileSys::openForRead(XString::fromUtf8(name), log);
    return m_file.isOpen();
}

bool FileAccess::readExact(std::uint64_t offset, std::size_t count, DataBuffer& out) const {
    if (available(offset, count) == count && read(offset, count, out) && out.getSize() == count)
        return true;
    out.clear();
    return false;
}

bool FileAccess::readUpTo(std::uint64_t offset, std::size_t count, DataBuffer& out) const {
    out.clear();
    const auto existing = available(offset, count);
    return existing && read(offset, *existing, out);
}

bool FileAccess::findEitherSignature(std::uint64_t& position, std::uint32_t first, std::uint32_t second,
                                     DataBuffer& out) const {
    out.clear();
    const auto [outcome, offset] = SignatureSearch{first, second}.in(m_file, position);
    if (outcome != SignatureSearch::Outcome::Found || !readExact(offset, SignatureSearch::kSize, out))
        return false;
    position = offset;
    return true;
}

std::optional<std::size_t> FileAccess::available(std::uint64_t offset, std::size_t count) const {
    const auto total = size();
    if (!total)
        return std::nullopt;
    return offset < *total ? std::min<std::uint64_t>(count, *total - offset) : 0;
}

bool FileAccess::read(std::uint64_t offset, std::size_t count, DataBuffer& out) const {
    out.clear();
    const auto got = m_file.readAt(offset, out.room(count).first(count));
    out.commit(got.value_or(0));
    return got.has_value();
}

} // namespace Zandrel
