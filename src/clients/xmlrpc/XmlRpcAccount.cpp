#include "clients/xmlrpc/XmlRpcAccount.h"

#include "net/http/HttpMan.h"
#include "net/http/UserAgent.h"

namespace Zandrel {

XmlRpcAccount::XmlRpcAccount(std::string_view product) : m_userAgent(UserAgent::forProduct(product)) {}

xmlrpc::Response XmlRpcAccount::callThrough(HttpMan& http, const std::string& request) const {
    http.put_LoginX(m_login);
    http.put_PasswordX(m_password);
    http.put_UserAgent(m_userAgent.c_str());
    StringBuffer reply;
    if (!http.XmlRpcText(m_url.getUtf8(), request.c_str(), reply))
        return {};
    return xmlrpc::Response(reply.getString());
}

bool XmlRpcAccount::giveResult(std::optional<std::string_view> result, XString& out) {
    out.setFromUtf8(result.value_or(""));
    return result.has_value();
}

} // namespace Zandrel
