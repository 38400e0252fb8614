#include "clients/xmlrpc/XmlRpcAccount.h"

#include "base/Ascii.h"
#include "base/Logger.h"
#include "net/http/HttpMan.h"
#include "net/http/HttpResponseHeader.h"
#include "net/http/UserAgent.h"

namespace Zandrel {

namespace {

constexpr int kFirstErrorStatus = 400;

} // namespace

XmlRpcAccount::XmlRpcAccount(std::string_view product) : m_userAgent(UserAgent::forProduct(product)) {}

xmlrpc::Response XmlRpcAccount::call(HttpMan& http, std::string_view method,
                                     std::initializer_list<xmlrpc::Value> parameters) const {
    if (const auto unsendable = xmlrpc::unsendableParameter(parameters)) {
        m_lastErrorText = std::string(method) + " was not sent: " + unsendable->place + " holds " +
                          std::string(unsendable->flaw) + '.';
        return {};
    }

    http.put_LoginX(m_login);
    http.put_PasswordX(m_password);
    http.put_UserAgent(m_userAgent.c_str());
    StringBuffer reply;
    const bool answered = http.XmlRpcText(m_url.getUtf8(), xmlrpc::methodCall(method, parameters).c_str(), reply);
    xmlrpc::Response response = answered ? xmlrpc::Response(reply.getString()) : xmlrpc::Response();
    StringBuffer story;
    http.GetTextLog(story);
    m_lastErrorText = failureOf(method, answered, http.getLastResult().head, response) + story.getString();
    return response;
}

std::optional<DataBuffer> XmlRpcAccount::readFile(std::string_view method, const XString& path) const {
    DataBuffer content;
    Logger story;
    if (content.loadFileX(path, story))
        return content;
    StringBuffer why;
    story.getText(why);
    m_lastErrorText =
        std::string(method) + " was not sent: the file \"" + path.getUtf8() + "\" cannot be read.\n" + why.getString();
    return std::nullopt;
}

/// One line that says why a call failed, before the story of its HTTP request; empty when it did not.
std::string XmlRpcAccount::failureOf(std::string_view method, bool answered, const HttpResponseHeader& head,
                                     const xmlrpc::Response& response) {
    std::string why;
    if (!answered) {
        why = "no response came";
    } else if (head.getStatusCode() >= kFirstErrorStatus) {
        why = "the server answered with HTTP status " + std::to_string(head.getStatusCode());
        if (const std::string_view reason = ascii::trim(viewOf(head.getStatusText())); !reason.empty())
            why.append(" ").append(reason);
    } else if (!response) {
        why = response.refusal();
    }
    return why.empty() ? why : std::string(method) + " failed: " + why + ".\n";
}

bool XmlRpcAccount::giveResult(std::optional<std::string_view> result, XString& out) {
    out.setFromUtf8(result.value_or(""));
    return result.has_value();
}

} // namespace Zandrel
