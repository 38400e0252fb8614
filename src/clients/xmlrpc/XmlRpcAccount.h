#pragma once

#include "base/DataBuffer.h"
#include "clients/xmlrpc/Request.h"
#include "clients/xmlrpc/Response.h"
#include "foundation/XString.h"

#include <string>
#include <vector>

namespace Zandrel {

class HttpMan;
class HttpResponseHeader;

/// What the XML-RPC blog clients have in common: where the service is, who calls it, and how a call is made.
/// The clients report through their results, and keep the story of the last call.
class XmlRpcAccount {
public:
    virtual ~XmlRpcAccount() = default;

    /// The whole URL of the endpoint.
    void get_Url(XString& out) const { out = m_url; }
    void put_Url(const XString& url) { m_url = url; }

    /// These go out as parameters, and as the HTTP login too.
    void get_Login(XString& out) const { out = m_login; }
    void put_Login(const XString& login) { m_login = login; }
    void get_Password(XString& out) const { out = m_password; }
    void put_Password(const XString& password) { m_password = password; }

    /// Why the last call was not sent (a text that XML cannot carry, a file that cannot be read); else, for a call that
    /// failed, a line that says why (no response, the HTTP status of an error, a fault's code and string, a reply that
    /// is not a method response), and then the log of its HTTP request, as text.
    void get_LastErrorText(XString& out) const { out.setFromUtf8(m_lastErrorText); }

protected:
    /// `product` begins the User-Agent field.
    explicit XmlRpcAccount(std::string_view product);

    xmlrpc::Value login() const { return xmlrpc::exactText(m_login.utf8View()); }
    xmlrpc::Value password() const { return xmlrpc::exactText(m_password.utf8View()); }

    /// Sends a method call through `http`. A call with a text that XML cannot carry is not sent: it fails, and the
    /// story names the text and what is wrong with it.
    xmlrpc::Response call(HttpMan& http, std::string_view method,
                          std::initializer_list<xmlrpc::Value> parameters) const;

    /// Null when the index is out of range.
    template <typename Record>
    static const Record* recordAt(const std::vector<Record>& records, int index) {
        return index >= 0 && index < std::ssize(records) ? &records[static_cast<std::size_t>(index)] : nullptr;
    }

    /// Sets `out` to one text of a record. False, with `out` empty, when the index is out of range.
    template <typename Record>
    static bool getText(const std::vector<Record>& records, int index, std::string Record::*text, XString& out) {
        const Record* record = recordAt(records, index);
        out.setFromUtf8(record ? std::string_view(record->*text) : std::string_view());
        return record != nullptr;
    }

    /// The whole content of the file at `path`, to be sent by `method`. Nothing when it cannot be read; the story then
    /// names the file and tells why.
    std::optional<DataBuffer> readFile(std::string_view method, const XString& path) const;

    /// Sets `out` to what a reply gave. False, with `out` empty, when it gave nothing.
    static bool giveResult(std::optional<std::string_view> result, XString& out);

private:
    static std::string failureOf(std::string_view method, bool answered, const HttpResponseHeader& head,
                                 const xmlrpc::Response& response);

    std::string m_userAgent;
    XString m_url;
    XString m_login;
    XString m_password;
    mutable std::string m_lastErrorText;
};

} // namespace Zandrel
