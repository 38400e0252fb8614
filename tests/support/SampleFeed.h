#pragma once

#include <cstddef>
#include <string>

namespace Zandrel::test {

/// An indented RSS 2.0 feed in UTF-8 that looks like a blog's: varied prose, and escaped HTML in the descriptions.
/// An item takes about 1 KB, so 10,000 make 10 MB. Each has a title, a link, a guid, a pubDate, one or two
/// categories and a description; the link of item n, counted from 0, ends in "/n". The text is always the same.
std::string sampleFeed(std::size_t items);

} // namespace Zandrel::test
