#include "clients/ping/WeblogUpdatesPing.h"

#include "clients/xmlrpc/Request.h"
#include "net/http/ClsHttpRequest.h"
#include "net/http/ClsHttpResponse.h"
#include "net/http/HttpMan.h"
#include "xml/ClsXml.h"

#include <utility>

namespace Zandrel {

namespace {

constexpr int kStatusOk = 200;

std::string parameter(const XString& text) {
    return "    <param>      <value>" + xmlrpc::escaped(text.getUtf8()) + "</value>    </param>";
}

std::string methodCall(const XString& blogUrl, const XString& blogName) {
    return R"(<?xml version="1.0"?><methodCall>  <methodName>weblogUpdates.ping</methodName>  <params>)" +
           parameter(blogName) + parameter(blogUrl) + "  </params></methodCall>";
}

} // namespace

bool WeblogUpdatesPing::send(HttpMan& http, const XString& blogUrl, const XString& blogName) const {
    for (const auto& [what, text] : {std::pair{"name", &blogName}, {"URL", &blogUrl}}) {
        if (const auto flaw = xmlrpc::flawOf(text->utf8View())) {
            const std::string why =
                std::string("The ping was not sent: the blog's ") + what + " holds " + std::string(*flaw) + '.';
            http.getLog().logError(why.c_str());
            return false;
        }
    }
    ClsHttpRequest request;
    request.SetPostXmlBody(methodCall(blogUrl, blogName).c_str());
    request.SetPath(path);
    request.AddHeader("User-Agent", userAgent);

    const ServiceHost server = ServiceHosts::get(service);
    const auto response = http.SynchronousRequest(server.host.c_str(), server.port, server.tls, request);
    ClsXml reply;
    return response && response->get_StatusCode() == kStatusOk && response->LoadBodyXml(reply, true) &&
           reportsNoError(reply);
}

bool WeblogUpdatesPing::reportsNoError(const ClsXml& reply) {
    const auto member = reply.SearchForContent(nullptr, "name", "flerror");
    if (!member || !member->MoveToNextSibling())
        return false;
    member->FindChild2("boolean");
    return member->ContentEquals("0");
}

} // namespace Zandrel
