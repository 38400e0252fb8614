#include "clients/xmlrpc/XmlRpcAccount.h"

#include "net/http/HttpMan.h"
#include "net/http/UserAgent.h"

namespace Zandrel {

XmlRpcAccount::XmlRpcAccount(std::string_view product) : m_userAgent(UserAgent::forProduct(product)) {}

xmlrpc::Response XmlRpcAccount::call(HttpMan& http, std::string_view method,
                                     std::initializer_list<xmlrpc::Value> parameters) const {
    if (const auto place = xmlrpc::unsendableParameter(parameters)) {
        m_lastErrorText = std::string(method) + " was not sent: " + *place +
                          " holds a control character that XML 1.0 cannot carry, even as a reference.";
        return {};
    }

    http.put_LoginX(m_login);
    http.put_PasswordX(m_password);
    http.put_UserAgent(m_userAgent.c_str());
    StringBuffer reply;
    const bool answered = http.XmlRpcText(m_url.getUtf8(), xmlrpc::methodCall(method, parameters).c_str(), reply);
    StringBuffer story;
    http.GetTextLog(story);
    m_lastErrorText = story.getString();
    return answered ? xmlrpc::Response(reply.getString()) : xmlrpc::Response();
}

bool XmlRpcAccount::giveResult(std::optional<std::string_view> result, XString& out) {
    out.setFromUtf8(result.value_or(""));
    return result.has_value();
}

} // namespace Zandrel
