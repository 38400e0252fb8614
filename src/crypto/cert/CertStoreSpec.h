#pragma once

#include "base/ExtPtrArray.h"
#include "base/ZandrelObject.h"
#include "platform/Bytes.h"

#include <memory>
#include <string>

namespace Zandrel {

class CertificateStore;
class LogBase;
class StringBuffer;

/// Says which store is meant, in a form that can be kept as text.
class CertStoreSpec : public ZandrelObject {
public:
    /// The numbers are those of the text form. The two system kinds stand for the store "MY".
    enum class Kind { None, CurrentUserSystem, LocalMachineSystem, File, Registry };
    enum class Location { None, CurrentUser, LocalMachine };

    /// The machine's key that holds the library's own store.
    static constexpr const char* kZandrelKeyPath = "Software/Zandrel/SystemCertificates";

    void setCurrentUserSystem() { set(Kind::CurrentUserSystem, Location::CurrentUser, nullptr); }
    void setLocalMachineSystem() { set(Kind::LocalMachineSystem, Location::LocalMachine, nullptr); }
    void setFile(const char* utf8Path) { set(Kind::File, Location::None, utf8Path); }
    void setCurrentUserRegistry(const char* keyPath) { set(Kind::Registry, Location::CurrentUser, keyPath); }
    void setLocalMachineRegistry(const char* keyPath) { set(Kind::Registry, Location::LocalMachine, keyPath); }
    void setZandrelRegistry() { setLocalMachineRegistry(kZandrelKeyPath); }
    void setAddressBook() { setCurrentUserRegistry("Software/Microsoft/SystemCertificates/AddressBook"); }
    void copyFrom(const CertStoreSpec& other) { *this = other; }

    Kind getKind() const { return m_kind; }
    Location getLocation() const { return m_location; }
    const char* getText() const { return m_text.c_str(); }

    /// Null when it cannot be opened.
    std::unique_ptr<CertificateStore> openStore(bool readOnly, LogBase& log) const;

    /// These append "kind,location," and the text: in base64, or as it is.
    void toText(StringBuffer& out) const;
    void toPlainText(StringBuffer& out) const;

    /// Reads what `toText` wrote. Text that describes no store changes nothing.
    void fromText(const char* text);

    /// These append. In a list the text forms are joined by commas.
    static void listToText(const ExtPtrArray<CertStoreSpec>& specs, StringBuffer& out);
    static void listFromText(const char* text, ExtPtrArray<CertStoreSpec>& out);

private:
    void set(Kind kind, Location location, const char* text);
    bool setFromFields(const ExtPtrArray<StringBuffer>& fields, int first);
    void appendNumbers(StringBuffer& out) const;

    Kind m_kind = Kind::None;
    Location m_location = Location::None;
    std::string m_text;
};

} // namespace Zandrel
