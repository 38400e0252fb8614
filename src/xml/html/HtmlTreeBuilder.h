#pragma once

#include "base/StringBuffer.h"
#include "xml/NodeRef.h"
#include "xml/html/HtmlNesting.h"

#include <string_view>

namespace Zandrel {

class HtmlParse;

/// Cuts a page into tags, comments and text, and builds its tree in one pass: the work behind `HtmlParse::htmlToTree`.
class HtmlTreeBuilder {
public:
    HtmlTreeBuilder(std::string_view page, int codePage, const HtmlParse& settings);

    /// The root. A builder is used once.
    NodeRef build();

private:
    void readScript();
    bool readMarkup();
    bool readDoctype();
    bool readComment();
    bool readTag();
    void readText();
    std::string_view takeScript();
    std::string_view takeThrough(std::size_t last);

    void addTag(const html::Tag& tag);
    void addElement(const html::Tag& tag);
    void addRemark(std::string_view tag, std::string_view content);
    void addText(std::string_view text);

    std::string_view m_rest;
    int m_codePage;
    const HtmlParse& m_settings;

    NodeRef m_root;
    HtmlNesting m_nesting;
    bool m_inScript = false;
    bool m_inPre = false;
    bool m_commentsCanEnd = true; ///< false once it is known that no "-->" follows

    StringBuffer m_tag;  ///< the cleaned tag being read
    StringBuffer m_text; ///< the text being decoded
};

} // namespace Zandrel
