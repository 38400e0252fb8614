// Opening an image, and editing its resources.

#include "zip/exe/ExeImage.h"

#include "base/LogBase.h"
#include "foundation/FileSys.h"
#include "zip/exe/IconFile.h"
#include "zip/exe/IconResource.h"

namespace Zandrel {
namespace {

std::unique_ptr<platform::MappedFile> mapWhole(const platform::File& file, LogBase& log) {
    const bool hasUsableSize = FileSys::sizeOf(file).value_or(0) != 0;
    auto mapping = hasUsableSize ? platform::MappedFile::map(file) : nullptr;
    if (!mapping)
        log.logError(hasUsableSize ? "Failed to map view of file" : "Failed to create file mapping");
    return mapping;
}

} // namespace

std::unique_ptr<ExeImage> ExeImage::open(const char* path, LogBase& log) {
    const platform::File file = FileSys::openForRead(XString::fromUtf8(path), log);
    if (!file)
        return nullptr;
    auto mapping = mapWhole(file, log);
    auto image = mapping ? read(mapping->bytes(), log) : nullptr;
    if (image)
        image->m_mapping = std::move(mapping);
    else
        log.logData("filename", path);
    return image;
}

std::unique_ptr<ExeImage> ExeImage::openRunningModule(LogBase& log) {
    XString path;
    FileSys::getModuleFileName(path);
    return open(path.getUtf8(), log);
}

std::unique_ptr<ExeImage> ExeImage::read(ByteView file, LogBase& log) {
    std::unique_ptr<ExeImage> image(new ExeImage(file));
    return image->readHeaders(log) && image->readResources(log) ? std::move(image) : nullptr;
}

bool ExeImage::readHeaders(LogBase& log) {
    if (!asText(m_file).starts_with(ExeDosHeader::kSignature))
        return log.fail("Failed to find DOS signature");
    if (!m_dosHeader.load(m_file, 0) || !m_ntHeader.load(m_file, m_dosHeader.ntHeaderPosition()))
        return log.fail("Failed to find NT header");
    if (!m_ntHeader.isPe32())
        return log.fail("Not a 32-bit executable");
    return m_sections.load(m_file, sectionTablePosition(), m_ntHeader.sectionCount()) ||
           log.fail("The sections of the executable are damaged");
}

bool ExeImage::readResources(LogBase& log) {
    const std::uint32_t address = m_ntHeader.directoryAddress(ExeNtHeader::kResourceDirectory);
    const auto position = address != 0 ? m_sections.positionOf(address) : std::nullopt;
    if (!position || *position >= m_file.size())
        return true; // the directory is nowhere in the file
    m_resources = ExeResource::readTree(m_file, m_sections, *position);
    return m_resources || log.fail("The resources of the executable are damaged");
}

bool ExeImage::addResourceFromFile(const char* name, const char* path, LogBase& log) {
    if (!m_resources)
        return log.fail("Resources pointer is NULL (1)");
    m_resources->addNamedFile(name, path);
    return true;
}

bool ExeImage::addResourceFromFileEx(const char* name, const char* path, const char* description, std::uint32_t number,
                                     LogBase& log) {
    if (!m_resources)
        return log.fail("Resources pointer is NULL (2)");
    m_resources->addNamedFile(name, path).setDescription({std::string(viewOf(description)), number});
    return true;
}

bool ExeImage::addResourceFromMemory(const char* name, ByteView data, LogBase& log) {
    if (!m_resources)
        return log.fail("Resources pointer is NULL (3)");
    m_resources->addNamedData(name, data);
    return true;
}

void ExeImage::removeNamedResource(const char* name) {
    if (m_resources)
        m_resources->removeNamed(viewOf(name));
}

std::optional<ByteView> ExeImage::findNamedResource(const char* name) const {
    LogNull quiet;
    const ExeResource* leaf = m_resources ? m_resources->findNamed(viewOf(name), quiet) : nullptr;
    return leaf ? std::optional(leaf->getData()) : std::nullopt;
}

bool ExeImage::replaceIcon(const char* icoPath) {
    if (!m_resources)
        return false;
    ExeResource* groupLeaf = m_resources->findFirstOfType(ExeResource::kGroupIcon);
    ExeResource* iconLeaf = m_resources->findFirstOfType(ExeResource::kIcon);
    IconFile file;
    DataBuffer picture;
    if (!groupLeaf || !iconLeaf || !file.load(icoPath) || !file.getImageData(0, picture) || picture.empty())
        return false;

    DataBuffer group;
    IconResource::buildGroup(file, group);
    groupLeaf->setData(group);
    iconLeaf->setData(picture);
    return true;
}

} // namespace Zandrel
