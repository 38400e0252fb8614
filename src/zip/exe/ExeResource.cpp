// Searching and editing a resource tree. The recursion is shallow, because reading refuses a deep tree.

#include "zip/exe/ExeResource.h"

#include "base/LogBase.h"
#include "foundation/Conversion.h"
#include "foundation/XString.h"

#include <array>

namespace Zandrel {
namespace {

/// The language of added resources.
constexpr std::uint16_t kLanguageId = 1;

/// By number.
constexpr std::array<const char*, 15> kTypeNames{nullptr,  "CURSOR",       "BITMAP",  "ICON",  "MENU",
                                                 "DIALOG", "STRING",       "FONTDIR", "FONT",  "ACCELERATOR",
                                                 "RCDATA", "MESSAGETABLE", nullptr,   nullptr, "GROUP_ICON"};

} // namespace

void ExeResource::getTypeName(StringBuffer& out) const {
    if (!m_isDirectory)
        return;
    if (m_id < kTypeNames.size() && kTypeNames[m_id])
        out.append(kTypeNames[m_id]);
    else
        out.appendInt(m_id);
}

void ExeResource::setData(const DataBuffer& data) {
    if (data.empty())
        return;
    m_ownData = data;
    m_data = m_ownData.view();
    m_filePath.reset();
}

const ExeResource* ExeResource::findNamed(std::string_view name, LogBase& log) const {
    const ExeResource* found = search(name);
    if (!found) {
        log.logError("Failed to find named resource");
        log.logData("resourceName", std::string(name).c_str());
    }
    return found;
}

const ExeResource* ExeResource::search(std::string_view name) const {
    const auto stepDown = [](const ExeResource* node) { return node->firstNumbered() ? node->firstNumbered() : node; };
    for (const auto& child : m_named) {
        if (child->m_name == name && child->firstNumbered())
            return stepDown(child->firstNumbered());
    }
    for (const auto& child : m_numbered) {
        if (const ExeResource* found = child->search(name))
            return stepDown(found);
    }
    return nullptr;
}

ExeResource* ExeResource::findFirstOfType(std::uint16_t type) {
    for (const auto& child : m_numbered) {
        if (child->m_id != type || !child->firstNumbered())
            continue;
        ExeResource* leaf = child->firstNumbered()->firstNumbered();
        return leaf && !leaf->m_isDirectory ? leaf : nullptr;
    }
    return nullptr;
}

void ExeResource::removeNamed(std::string_view name) {
    std::erase_if(m_named, [&](const auto& child) { return child->m_name == name; });
    for (const Children* list : {&m_named, &m_numbered}) {
        for (const auto& child : *list)
            child->removeNamed(name);
    }
}

ExeResource& ExeResource::addNamedData(const char* name, ByteView data) {
    ExeResource& leaf = addNamedLeaf(name);
    leaf.m_ownData.setData(data);
    leaf.m_data = leaf.m_ownData.view();
    return leaf;
}

ExeResource& ExeResource::addNamedFile(const char* name, const char* path) {
    ExeResource& leaf = addNamedLeaf(name);
    leaf.m_filePath = viewOf(path);
    return leaf;
}

ExeResource& ExeResource::getRcDataDirectory() {
    for (const auto& child : m_numbered) {
        if (child->m_id == kRcData && child->m_isDirectory)
            return *child;
    }
    ExeResource& type = addChild(m_numbered);
    type.m_id = kRcData;
    return type;
}

ExeResource& ExeResource::addNamedLeaf(const char* name) {
    ExeResource& type = getRcDataDirectory();
    ExeResource& named = type.addChild(type.m_named);
    named.m_isNamed = true;
    named.m_name = viewOf(name);
    named.m_ownNameUnits.setData(bytesOfUnits(XString::fromAnsi(name).unicodeView()));
    named.m_nameUnits = named.m_ownNameUnits.view();

    ExeResource& leaf = named.addChild(named.m_numbered);
    leaf.m_id = kLanguageId;
    leaf.m_isDirectory = false;
    return leaf;
}

ExeResource& ExeResource::addChild(Children& list) {
    ExeResource& child = *list.emplace_back(std::make_unique<ExeResource>());
    child.m_level = m_level + 1;
    return child;
}

} // namespace Zandrel
