/*
 * Checks what is picked from the head of a blog's home page: title, generator, feeds and service
 * addresses. Each page goes through one helper, which supplies the address that relative links are
 * resolved against. A scan fills public fields of the object, and these keep their values when a
 * later page is refused.
 */
#include "clients/ping/ClsBlogHtml.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

// The page tempts a simple reader: of two RSS links the first must win, the EditURI link must win
// over the earlier one with just the rsd+xml type, and quotes, tag case and closing slashes vary.
constexpr const char* kHomePage = R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN">
<html><head profile="http://gmpg.org/xfn/11">
<title>Thé &amp; co</title>
<meta name="generator" content="Quill 2.0" />
<link rel="alternate" type="application/rss+xml" href="?feed=rss2&amp;all=1" />
<link rel="alternate" type="application/rss+xml" href="/comments.xml" />
<link rel="alternate" type="application/rdf+xml" href="../index.rdf">
<link rel="alternate" type="application/atom+xml" href="https://feeds.example/tea">
<link rel="pingback" href="/xmlrpc.php">
<link rel='archives' title='March 2006' href='2006/03/'>
<link rel="service.post" href="atom/post">
<link type="application/rsd+xml" href="other.xml">
<link rel="EditURI" href="rsd.xml">
</head><BODY class="home">)";

bool scan(ClsBlogHtml& blog, const char* page) {
    return blog.parseUtf8Html(XString::fromUtf8("http://a.org/tea/"), StringBuffer(page));
}

TEST(ClsBlogHtml, ReadsTheHeadAndResolvesItsLinks) {
    ClsBlogHtml blog;
    ASSERT_TRUE(scan(blog, kHomePage));
    EXPECT_STREQ(blog.title.getUtf8(), "Thé & co");
    EXPECT_STREQ(blog.generator.getUtf8(), "Quill 2.0");
    // The &amp; is decoded before the address is put together, and a link that is only a query
    // keeps the directory /tea/. In the next line ../ leads out of that directory.
    EXPECT_STREQ(blog.rssFeedUrl.getUtf8(), "http://a.org/tea/?feed=rss2&all=1");
    EXPECT_STREQ(blog.rdfFeedUrl.getUtf8(), "http://a.org/index.rdf");
    EXPECT_STREQ(blog.atomFeedUrl.getUtf8(), "https://feeds.example/tea");
    EXPECT_STREQ(blog.pingbackUrl.getUtf8(), "http://a.org/xmlrpc.php");
    EXPECT_STREQ(blog.archivesTitle.getUtf8(), "March 2006");
    EXPECT_STREQ(blog.archivesUrl.getUtf8(), "http://a.org/tea/2006/03/");
    EXPECT_STREQ(blog.postUrl.getUtf8(), "http://a.org/tea/atom/post");
    EXPECT_STREQ(blog.editUri.getUtf8(), "http://a.org/tea/rsd.xml");
}

TEST(ClsBlogHtml, ReplacesItsFieldsOnlyForAPageWithABody) {
    ClsBlogHtml blog;
    ASSERT_TRUE(scan(blog, kHomePage));
    // A page without a body, such as a frame set, is refused, and the title from the page before
    // stays.
    EXPECT_FALSE(scan(blog, "<html><head><title>Frames</title></head></html>"));
    EXPECT_STREQ(blog.title.getUtf8(), "Thé & co");

    // An accepted page resets the fields that it does not fill. The rsd+xml type is enough for the
    // edit address, an archives link without an address gives none, and links inside the body are
    // not read.
    ASSERT_TRUE(scan(blog, R"(<html><link type="application/rsd+xml" href="/rsd"><link rel="archives">)"
                           R"(<body><link rel="pingback" href="/late">)"));
    EXPECT_STREQ(blog.editUri.getUtf8(), "http://a.org/rsd");
    EXPECT_TRUE(blog.title.empty() && blog.pingbackUrl.empty() && blog.archivesUrl.empty());
}

} // namespace
} // namespace Zandrel
