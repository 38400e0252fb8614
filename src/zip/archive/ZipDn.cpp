#include "zip/archive/ZipDn.h"

#include "charset/SystemCodePages.h"

namespace Zandrel {

ZipDn::ZipDn() {
    m_system = ZipSystem::create();
    auto zip = std::make_unique<ClsZip2>(m_system.get());
    m_id = zip->GetObjectId();
    m_indexHint = m_system->addZip(std::move(zip));
}

void ZipDn::GetDirectoryAsXML(XString& out) const {
    if (const ClsZip2* zip = lookup())
        fillX(out, [&](StringBuffer& text) { zip->GetDirectoryAsXML(text); });
}

ZipDn::EntryHandle ZipDn::AppendUnicode(const XString& name, const XString& text) {
    DataBuffer bytes;
    bytes.appendUtf16(text.unicodeView());
    return append("AppendUnicode", name, bytes.view());
}

ZipDn::EntryHandle ZipDn::AppendAnsi(const XString& name, const XString& text) {
    return append("AppendAnsi", name, asBytes(text.getAnsiSb().view()));
}

ZipDn::EntryHandle ZipDn::AppendCompressed(const XString& name, const DataBuffer& deflated) {
    return handleOf(forward([&](ClsZip2& zip) { return zip.AppendCompressed(name, deflated); }));
}

void ZipDn::SetExclusions(const ClsStringArray* patterns) {
    if (patterns)
        forward(&ClsZip2::SetExclusions, patterns);
}

void ZipDn::GetVersion(StringBuffer& out) const {
    if (lookup())
        ClsZip2::get_Version(out);
}

int ZipDn::GetOemCodePage() const {
    const ClsZip2* zip = lookup();
    return zip ? zip->get_OemCodePage() : oemCodePage();
}

ZipDn::EntryHandle ZipDn::handleOf(const ClsZipEntry2* entry) const {
    return entry ? std::make_unique<ZipEntryDn>(getZipSystem(), entry->GetObjectId(), entry->registryHint()) : nullptr;
}

ZipDn::EntryHandle ZipDn::append(const char* contextName, const XString& name, ByteView data) {
    return handleOf(forward([&](ClsZip2& zip) { return zip.appendDataCore(contextName, name, data); }));
}

} // namespace Zandrel
