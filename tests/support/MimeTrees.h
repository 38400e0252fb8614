/*
 * Lets tests work with plain strings and owned trees: text or XML becomes an entity, and an entity
 * becomes MIME text, XML, a field's value or an outline of its bodies. The helpers keep no state
 * between calls.
 */
#pragma once

#include "base/LogBase.h"
#include "net/mime/MimeMessage2.h"

#include <string>

namespace Zandrel::test {

// The pointer is never null, and how the parse went is not reported, so a test has to look at the
// entity itself.
inline std::unique_ptr<MimeMessage2> parsedMime(std::string_view text) {
    LogNull log;
    auto entity = std::make_unique<MimeMessage2>();
    entity->loadMimeBytes(asBytes(text), log);
    return entity;
}

inline std::string renderedMime(const MimeMessage2& entity) {
    DataBuffer text;
    entity.renderMime(text);
    return std::string(text.text());
}

inline std::string xmlDocumentOf(MimeMessage2& entity) {
    StringBuffer xml;
    entity.getXmlDocument(xml);
    return xml.detachBuffer();
}

/// Null when the text describes no entity.
inline std::unique_ptr<MimeMessage2> mimeFromXml(const std::string& xml) {
    LogNull log;
    return MimeMessage2::loadXml(xml.c_str(), "mime_message", false, log);
}

inline std::string fieldOf(const MimeMessage2& entity, const char* name) {
    StringBuffer value;
    entity.getHeaderField(name, value);
    return value.detachBuffer();
}

/// What a getter of the entity appends.
inline std::string got(const MimeMessage2& entity, void (MimeMessage2::*getter)(StringBuffer&) const) {
    StringBuffer out;
    (entity.*getter)(out);
    return out.detachBuffer();
}

/// The bodies of a tree, as in "[first|[inner|other]]".
inline std::string outlineOf(const MimeMessage2& entity) {
    // An entity without parts stands as its bare body, which ends the recursion; one with parts
    // shows only theirs, not its own body.
    if (entity.getNumParts() == 0)
        return std::string(entity.bodyBuffer().text());
    std::string outline;
    for (int index = 0; index < entity.getNumParts(); ++index)
        outline.append(index == 0 ? "[" : "|").append(outlineOf(*entity.getPart(index)));
    return outline + ']';
}

} // namespace Zandrel::test
