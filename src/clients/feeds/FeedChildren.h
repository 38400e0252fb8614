#pragma once

#include "platform/TimeRecords.h"

#include <string_view>

namespace Zandrel {

class ClsXml;
class StringBuffer;
class TreeNode;

/// What RSS and Atom share: the children of an element, found by tag and index, and read as a feed reader would.
namespace feed {

// A tag names the children that an element made for it would have: those that setting a value under that tag adds.

/// The child with the tag at `index` among those that have it. Null for a null tag or a missing child.
TreeNode* childAt(const ClsXml& parent, const char* tag, int index);

/// 0 for a null tag.
int countChildren(const ClsXml& parent, const char* tag);

/// Nothing for a null tag.
void removeChildren(ClsXml& parent, const char* tag);

/// Replaces `out` with `text`, its entities and numeric references decoded to UTF-8.
void decode(std::string_view text, StringBuffer& out);

/// Adds or replaces an attribute of that child. False for a null name or a missing child.
bool setAttribute(ClsXml& parent, const char* tag, int index, const char* name, const char* value);

/// Reads an ISO 8601 date, in UTC; one without a time is read as midnight. False, with `out` zeroed, for other text.
bool readIsoDate(std::string_view text, SYSTEMTIME& out);

} // namespace feed
} // namespace Zandrel
