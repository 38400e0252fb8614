#include "zip/entry/ZipEntryOwner.h"

#include "foundation/MemoryDataPool.h"
#include "platform/Paths.h"

#include <atomic>

namespace Zandrel {
namespace {

constexpr std::uint32_t kDefaultKeyLength = 128;

std::uint32_t nextArchiveId() {
    static std::atomic<std::uint32_t> next = 1;
    return next++;
}

} // namespace

ZipEntryOwner::ZipEntryOwner() : m_objectId(nextArchiveId()) {
    m_settings.crypt.keyLength = kDefaultKeyLength;
    m_settings.tempDir.setString(platform::temporaryDirectory());
}

MemoryData* ZipEntryOwner::accessSource(MemoryDataPool& pool, LogBase& log) const {
    return m_openedPath.empty() ? m_image.get() : pool.getForFile(m_openedPath.c_str(), log);
}

const StringBuffer& ZipEntryOwner::sourcePassword() const {
    return m_sourcePassword.empty() ? m_settings.crypt.password : m_sourcePassword;
}

void ZipEntryOwner::setSourceFile(std::string fullPath) {
    clearSource();
    m_sourcePassword = m_settings.crypt.password;
    m_openedPath = std::move(fullPath);
}

MemoryData& ZipEntryOwner::setSourceImage(DataBuffer image) {
    clearSource();
    m_sourcePassword = m_settings.crypt.password;
    m_image = std::make_unique<MemoryData>();
    m_image->setData(std::move(image));
    return *m_image;
}

void ZipEntryOwner::clearSource() {
    m_openedPath.clear();
    m_image.reset();
    m_sourcePassword.clear();
    ++m_sourceSerial;
}

} // namespace Zandrel
