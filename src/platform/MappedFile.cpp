/*
 * Maps a whole file for reading and unmaps it with the object.
 */
#include "platform/MappedFile.h"

#include "platform/File.h"

#include <sys/mman.h>

namespace Zandrel::platform {

std::unique_ptr<MappedFile> MappedFile::map(const File& file) {
    const auto size = file.size();
    if (!size)
        return nullptr;
    std::unique_ptr<MappedFile> mapped(new MappedFile);
    const void* start = ::mmap(nullptr, *size, PROT_READ, MAP_PRIVATE, file.m_descriptor, 0);
    if (start == MAP_FAILED)
        return nullptr;
    // Set only after the mapping succeeded: an object dropped on failure has empty bytes, so its
    // destructor unmaps nothing.
    mapped->m_bytes = {static_cast<const std::uint8_t*>(start), *size};
    return mapped;
}

MappedFile::~MappedFile() {
    if (!m_bytes.empty())
        ::munmap(const_cast<std::uint8_t*>(m_bytes.data()), m_bytes.size());
}

} // namespace Zandrel::platform
