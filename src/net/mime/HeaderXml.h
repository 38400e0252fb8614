#pragma once

#include <string>
#include <string_view>

namespace Zandrel {

class Charset;
class MimeHeader;
class StringBuffer;
class TreeNode;

/// A MIME header as a "header" element. Each field is a child that is named after it in lower case; addresses are
/// elements below that, and parameters are attributes. Text beyond printable ASCII is written as encoded words.
namespace headerxml {

/// Appends the element, and gives the number of its children. `charset` is that of the encoded words.
int write(const MimeHeader& header, const Charset& charset, StringBuffer& out);

/// The header text for such an element, with a LF after each field.
std::string xmlHeaderToText(const TreeNode& header);

/// Whether `text` is UTF-8 without the control characters and non-characters that XML forbids.
bool isXmlText(std::string_view text);

} // namespace headerxml

} // namespace Zandrel
