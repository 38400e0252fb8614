#include "crypto/cert/CertStoreSpec.h"

#include "charset/ContentCoding.h"
#include "crypto/cert/CertificateStore.h"

namespace Zandrel {
namespace {

constexpr int kFieldsPerSpec = 3;

ExtPtrArray<StringBuffer> fieldsOf(const char* text) {
    ExtPtrArray<StringBuffer> fields;
    StringBuffer(text).split(fields, ',', false, false);
    return fields;
}

} // namespace

void CertStoreSpec::set(Kind kind, Location location, const char* text) {
    m_kind = kind;
    m_location = location;
    m_text = viewOf(text);
}

std::unique_ptr<CertificateStore> CertStoreSpec::openStore(bool readOnly, LogBase& log) const {
    switch (m_kind) {
    case Kind::CurrentUserSystem: return CertificateStore::openCurrentUserMy(readOnly, log);
    case Kind::LocalMachineSystem: return CertificateStore::openLocalMachineMy(readOnly, log);
    case Kind::File: return CertificateStore::openFileStore(getText(), readOnly, log);
    case Kind::Registry:
        return m_location == Location::CurrentUser
                   ? CertificateStore::openCurrentUserRegistry(getText(), readOnly, log)
                   : CertificateStore::openLocalMachineRegistry(getText(), readOnly, log);
    case Kind::None: break;
    }
    return nullptr;
}

void CertStoreSpec::appendNumbers(StringBuffer& out) const {
    for (const int number : {static_cast<int>(m_kind), static_cast<int>(m_location)}) {
        out.appendInt(number);
        out.appendChar(',');
    }
}

void CertStoreSpec::toText(StringBuffer& out) const {
    appendNumbers(out);
    ContentCoding::encodeBase64NoCrlf(asBytes(m_text), out);
}

void CertStoreSpec::toPlainText(StringBuffer& out) const {
    appendNumbers(out);
    out.append(m_text);
}

bool CertStoreSpec::setFromFields(const ExtPtrArray<StringBuffer>& fields, int first) {
    if (fields.getSize() - first < kFieldsPerSpec)
        return false;
    const auto kind = static_cast<Kind>(fields.elementAt(first)->intValue());
    const auto location = static_cast<Location>(fields.elementAt(first + 1)->intValue());
    const std::string text = ContentCoding::decodeBase64(fields.elementAt(first + 2)->view());
    switch (kind) {
    case Kind::CurrentUserSystem: setCurrentUserSystem(); return true;
    case Kind::LocalMachineSystem: setLocalMachineSystem(); return true;
    case Kind::File: setFile(text.c_str()); return true;
    case Kind::Registry:
        set(kind, location == Location::CurrentUser ? location : Location::LocalMachine, text.c_str());
        return true;
    default: return false;
    }
}

void CertStoreSpec::fromText(const char* text) {
    setFromFields(fieldsOf(text), 0);
}

void CertStoreSpec::listToText(const ExtPtrArray<CertStoreSpec>& specs, StringBuffer& out) {
    const char* separator = "";
    for (const auto& spec : specs) {
        if (spec) {
            out.append(std::exchange(separator, ","));
            spec->toText(out);
        }
    }
}

void CertStoreSpec::listFromText(const char* text, ExtPtrArray<CertStoreSpec>& out) {
    const ExtPtrArray<StringBuffer> fields = fieldsOf(text);
    for (int first = 0; first < fields.getSize(); first += kFieldsPerSpec) {
        if (CertStoreSpec spec; spec.setFromFields(fields, first))
            out.emplace(spec);
    }
}

} // namespace Zandrel
