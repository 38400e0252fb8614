#pragma once

#include "base/StringBuffer.h"
#include "xml/NodeRef.h"
#include "xml/html/HtmlNesting.h"
#include "xml/html/HtmlScanning.h"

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
    bool readBogusEndTag();
    bool readTag();
    void readText();
    std::string_view takeScript();
    std::string_view takeThrough(std::size_t last);
    std::size_t offset() const { return static_cast<std::size_t>(m_rest.data() - m_page.data()); }

    void addTag(const html::Tag& tag);
    void addElement(const html::Tag& tag);
    void addRemark(std::string_view tag, std::string_view content);
    void addText(std::string_view text);

    std::string_view m_page;
    std::string_view m_rest;
    int m_codePage;
    const HtmlParse& m_settings;

    NodeRef m_root;
    HtmlNesting m_nesting;
    bool m_inScript = false;
    bool m_inPre = false;
    html::MarkSearch m_commentEnds;
    html::MarkSearch m_commentBangEnds; ///< "--!>", which browsers take as an end too

    StringBuffer m_tag;  ///< the cleaned tag being read
    StringBuffer m_text; ///< the text being decoded
};

} // namespace Zandrel
