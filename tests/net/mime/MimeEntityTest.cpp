/*
 * Exercises one MIME entity as a header and a list of owned parts. Setting a raw header field is
 * read back through the content getters, and the content setters write the field text in turn, so
 * each test changes one side and checks the other. The later tests edit, copy and search trees of
 * parts, where ownership moves with the pointers. Small builders make the entities, and two
 * readers turn getters that fill a buffer into strings.
 */
#include "net/mime/MimeMessage2.h"
#include "net/mime/Rfc822Address.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using Entity = std::unique_ptr<MimeMessage2>;

// The parts are taken by value and moved in from left to right, so the first argument becomes part
// 0.
template <class... Parts>
Entity entity(const char* contentType, Parts... parts) {
    auto result = std::make_unique<MimeMessage2>();
    result->setHeaderField("Content-Type", contentType);
    (result->addPart(std::move(parts)), ...);
    return result;
}

Entity html(std::string_view body, const char* disposition = "") {
    Entity result = entity("text/html");
    result->bodyBuffer().append(body);
    result->setDisposition(disposition);
    return result;
}

// The parameter type picks the overload that fills a buffer where a getter of the same name also
// returns a plain pointer, as getContentType does.
std::string got(const MimeMessage2& message, void (MimeMessage2::*getter)(StringBuffer&) const) {
    StringBuffer out;
    (message.*getter)(out);
    return out.detachBuffer();
}

std::string field(const MimeMessage2& message, const char* name) {
    StringBuffer out;
    message.getHeaderField(name, out);
    return out.detachBuffer();
}

TEST(MimeEntity, ReadsItsContentFieldsFromTheHeader) {
    const Entity message = entity("Multipart/Signed; Boundary=\"A b;c\"; name=my file.txt; charset=latin1; x=y;"
                                  " protocol=\"App/X\"; micalg=MD5; micalg=SHA1; type=Text/X; smime-type=Certs");
    message->setHeaderField(" Content-Disposition ", "Attachment ; size=1; FileName=\"a \t b.txt\"");
    message->setHeaderField("content-id", " <id@x> ; x");
    message->addHeaderField("content-transfer-encoding", "Base64; x");
    // Of the two micalg parameters the last one wins. A blank in the unquoted name is dropped,
    // while the run of blanks in the quoted file name shrinks to one. Most values come back in
    // lower case, but the encoding and the file name keep theirs. The text charset stays empty for
    // this multipart type although a charset is given.
    const std::pair<void (MimeMessage2::*)(StringBuffer&) const, const char*> expectations[] = {
        {&MimeMessage2::getContentType, "multipart/signed"},
        {&MimeMessage2::getBoundary, "A b;c"},
        {&MimeMessage2::getName, "myfile.txt"},
        {&MimeMessage2::getCharsetName, "iso-8859-1"},
        {&MimeMessage2::getTextCharset, ""},
        {&MimeMessage2::getProtocol, "app/x"},
        {&MimeMessage2::getMicalg, "sha1"},
        {&MimeMessage2::getTypeParam, "text/x"},
        {&MimeMessage2::getSmimeType, "certs"},
        {&MimeMessage2::getDisposition, "attachment"},
        {&MimeMessage2::getFilename, "a b.txt"},
        {&MimeMessage2::getContentId, "<id@x>"},
        {&MimeMessage2::getEncoding, "Base64"},
    };
    for (const auto& [getter, expected] : expectations)
        EXPECT_EQ(got(*message, getter), expected);

    message->removeNonContentFields();
    message->setHeaderField("Content-Type", "");
    // Four fields went in. The content id is gone, and the empty Content-Type took its field and
    // the boundary with it, which leaves the disposition and the transfer encoding.
    EXPECT_EQ(message->getNumHeaderFields(), 2);
    EXPECT_EQ(got(*message, &MimeMessage2::getContentId) + got(*message, &MimeMessage2::getBoundary), "");
}

TEST(MimeEntity, ReadsABrokenQuoteAsAnEmptyParameter) {
    // ParamString puts marks of the form <[[n]]> in place of quoted strings. A value that already
    // looks like such a mark must not reach a string that was never stored: 99 and -1 are out of
    // range, and the last mark has no end.
    for (const char* value : {"a; x=\"1\"; name=\"open", "a; name=<[[99]]>", "a; name=<[[-1]]>", "a; name=<[["}) {
        EXPECT_EQ(got(*entity(value), &MimeMessage2::getName), "") << value;
    }
    MimeMessage2 message;
    message.setHeaderField("Content-Disposition", "inline; filename=\"open");
    EXPECT_EQ(got(message, &MimeMessage2::getFilename), "");
}

TEST(MimeEntity, WritesTheContentTypeFromItsParameters) {
    MimeMessage2 message;
    message.setContentType("text/plain");
    // The default charset is written into the field but not kept as a property, so the getter
    // stays empty. Once a name is set, the default is no longer written.
    EXPECT_EQ(field(message, "content-type"), "text/plain; charset=\"us-ascii\"");
    EXPECT_STREQ(message.getCharsetName(), "");
    message.setName(" n ");
    EXPECT_EQ(field(message, "content-type"), "text/plain;name=\"n\"");

    message.setFlowed(true);
    message.setSmimeType("s");
    message.setMicalg("m");
    message.setProtocol("p");
    message.setBoundary("B");
    message.setTypeParam("t");
    message.setCharsetByName("utf-8");
    // The parameters come out in a fixed order, not in the order of the calls: the charset was set
    // last and stands first.
    EXPECT_EQ(field(message, "content-type"), "text/plain; charset=\"utf-8\"; type=\"t\";boundary=\"B\";name=\"n\";"
                                              "protocol=\"p\";micalg=m;smime-type=s;format=flowed");

    // This replaces the whole set, so the name, charset and other parameters from above are gone.
    message.setContentTypeFields({.mediaType = "multipart/mixed", .boundary = "B"});
    EXPECT_EQ(got(message, &MimeMessage2::getHeaderText), "content-type: multipart/mixed;\r\n\tboundary=\"B\"");
}

TEST(MimeEntity, WritesTheDisposition) {
    MimeMessage2 message;
    // A file name without a disposition makes the entity an attachment.
    message.setFilename("a  b.txt");
    EXPECT_EQ(field(message, "content-disposition"), "attachment; filename=\"a b.txt\"");
    message.setDisposition("inline");
    EXPECT_EQ(field(message, "content-disposition"), "inline; filename=\"a b.txt\"");
    // An empty disposition removes the field, and the file name goes with it.
    message.setDisposition("");
    EXPECT_EQ(message.getNumHeaderFields(), 0);
    EXPECT_EQ(got(message, &MimeMessage2::getFilename), "");
}

TEST(MimeEntity, QuotedValuesCannotLeaveTheirQuotes) {
    // The quote would end the parameter early and the line break would start a new header line.
    // The setters drop all three characters, so "ab" is left.
    const char* hostile = "a\"\r\nb";
    const Entity message = entity("x/y");
    for (const auto setter : {&MimeMessage2::setName, &MimeMessage2::setBoundary, &MimeMessage2::setProtocol,
                              &MimeMessage2::setTypeParam, &MimeMessage2::setFilename})
        (*message.*setter)(hostile);
    EXPECT_EQ(field(*message, "content-type"), "x/y; type=\"ab\";boundary=\"ab\";name=\"ab\";protocol=\"ab\"");
    EXPECT_EQ(field(*message, "content-disposition"), "attachment; filename=\"ab\"");
    EXPECT_EQ(got(*message, &MimeMessage2::getBoundary), "ab");
}

TEST(MimeEntity, HandsOutItsRecipientsAndForgetsTheBlindOnes) {
    MimeMessage2 message;
    message.setHeaderField("to", "a@x, b@x");
    message.setHeaderField("cc", "a@x");
    message.setHeaderField("bcc", "c@x");
    ExtPtrArray<Rfc822Address> addresses;
    message.getToAddresses(addresses);
    message.getCcAddresses(addresses);
    message.takeBccAddresses(addresses);
    // Each call adds to the same array and duplicates stay: two from "to", one from "cc" and one
    // from "bcc".
    EXPECT_EQ(addresses.getSize(), 4);
    EXPECT_EQ(field(message, "bcc"), "");
}

TEST(MimeEntity, EditsItsListOfParts) {
    const Entity message = entity("multipart/appledouble", entity("b"), entity("c"));
    message->insertPartFirst(entity("a"));
    // The list is a, b, c here. Replacing part 2 hands back the old c and leaves a, b, d.
    EXPECT_STREQ(message->replacePart(2, entity("d"))->getContentType(), "c");
    // Index 3 is past the end, so the new entity itself comes back and the list is unchanged.
    EXPECT_STREQ(message->replacePart(3, entity("e"))->getContentType(), "e");
    // The data fork is the second part. Taking b leaves a, d, and after the deletion only d is
    // left, so the next attempt finds none.
    EXPECT_STREQ(message->takeAppleDoubleDataFork()->getContentType(), "b");
    message->deletePart(0);
    EXPECT_STREQ(message->getPart(0)->getContentType(), "d");
    EXPECT_EQ(message->takeAppleDoubleDataFork(), nullptr);
}

TEST(MimeEntity, CanBecomeOneOfItsOwnParts) {
    const Entity message = entity("multipart/signed", entity("multipart/mixed", html("x")), entity("signature"));
    // The source is owned by the entity that is being overwritten, so its content must be taken
    // over before the old parts are destroyed.
    message->copyFrom(*message->getPart(0));
    EXPECT_TRUE(message->isMultipartMixed());
    EXPECT_EQ(field(*message, "content-type"), "multipart/mixed");
    ASSERT_EQ(message->getNumParts(), 1);
    EXPECT_EQ(message->getPart(0)->bodyBuffer().text(), "x");
}

TEST(MimeEntity, FindsItsHtml) {
    const Entity message =
        entity("multipart/mixed", entity("text/plain"),
               entity("multipart/related", entity("multipart/alternative", html("file", "attachment"), html("page"))));
    ASSERT_NE(message->findHtmlPart(), nullptr);
    // The HTML part marked as an attachment comes first but is passed over.
    EXPECT_EQ(message->findHtmlPart()->bodyBuffer().text(), "page");
    EXPECT_EQ(message->findRelatedPart(), message->getPart(1));
    EXPECT_EQ(message->getPart(0)->findHtmlPart(), nullptr);

    DataBuffer body;
    // Getting the HTML body is stricter than finding the HTML part: it fails while the plain text
    // part stands first and works once that part is deleted.
    EXPECT_FALSE(message->getHtmlBody(body));
    message->deletePart(0);
    EXPECT_TRUE(message->getHtmlBody(body));
    EXPECT_EQ(body.text(), "page");
}

TEST(MimeEntity, SearchesAndDestroysATreeOfAnyDepth) {
    Entity top = entity("application/x-pkcs7-mime; smime-type=signed-data");
    // A search or a destructor that called itself once for each level could exhaust the stack at
    // this depth. The tree is destroyed when the test ends.
    for (int depth = 0; depth < 100'000; ++depth) {
        auto parent = std::make_unique<MimeMessage2>();
        parent->addPart(std::move(top));
        top = std::move(parent);
    }
    EXPECT_TRUE(top->containsSigned());
    EXPECT_FALSE(top->containsEncrypted());
    // The same kind of type without an smime-type counts as encrypted, while signed-data above
    // counts as signed.
    top->addPart(entity("application/pkcs7-mime"));
    EXPECT_TRUE(top->containsEncrypted());
}

TEST(MimeEntity, KnowsContentTypesByExtension) {
    EXPECT_STREQ(MimeMessage2::contentTypeForExtension("JPG"), "image/jpeg");
    EXPECT_STREQ(MimeMessage2::contentTypeForExtension("xml"), "text/xml");
    EXPECT_STREQ(MimeMessage2::contentTypeForExtension("foo"), "application/octet-stream");
}

} // namespace
} // namespace Zandrel
