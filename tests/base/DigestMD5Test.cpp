/*
 * Verifies the DIGEST-MD5 login exchange, from the single hash steps up to a full answer to a
 * server's challenge. The lower tests call the hash functions with known values; the upper ones
 * send a challenge through a helper and compare the answer with a response value worked out
 * separately in Python. The helper and the script must agree on the password, service, host and
 * client nonce, since all of them enter the hash.
 */
#include "base/DigestMD5.h"

#include "base/DigestCalculation.h"
#include "base/StringBuffer.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using testing::HasSubstr;

constexpr const char* kHost = "elwood.innosoft.com";

std::optional<std::string> answer(const char* challenge, const char* user = "chris", const char* authzid = "") {
    // The marker shows that the answer is appended to existing text, and that a refused challenge
    // adds nothing to it.
    StringBuffer out(">");
    const bool answered =
        DigestMD5::buildResponse(StringBuffer(user), StringBuffer(authzid), StringBuffer("secret"),
                                 StringBuffer("imap"), StringBuffer("host"), StringBuffer(challenge), out);
    if (answered)
        return std::string(out.view().substr(1));
    EXPECT_EQ(out.view(), ">");
    return std::nullopt;
}

/// The response value that a server expects from `answer`.
std::string expectedValue(const char* user, const char* realm, const char* nonce, const char* authzid) {
    // The first hash enters as 16 raw bytes, while the outer hash takes hex text. The authzid
    // joins only when it is not empty, because an extra colon would change the result. fsencode
    // recovers argument bytes that are not valid text.
    return test::outputOf(test::python(R"(
import hashlib, os, sys
user, realm, nonce, authzid = map(os.fsencode, sys.argv[1:])
cnonce = b'VqhZtLmrKxwBnePd'
def h(*fields): return hashlib.md5(b':'.join(fields)).digest()
def hexed(*fields): return h(*fields).hex().encode()
a1 = [h(user, realm, b'secret'), nonce, cnonce] + [authzid] * bool(authzid)
print(h(hexed(*a1), nonce, b'00000001', cnonce, b'auth', hexed(b'AUTHENTICATE:imap/host')).hex(), end='')
)",
                                       {user, realm, nonce, authzid}));
}

TEST(DigestMd5, GivesTheResponseValuesOfRfc2831) {
    struct Case {
        const char *nonce, *cnonce, *uri, *method, *expected;
    };
    // The method is part of the hash. An empty one gives the value the server sends back to prove
    // that it knows the password too.
    const Case cases[] = {
        {"OA6MG9tEQGm2hh", "OA6MHXh6VqTrRk", "imap/", "AUTHENTICATE", "d388dad90d4bbd760a152321f2143af7"},
        {"OA6MG9tEQGm2hh", "OA6MHXh6VqTrRk", "imap/", "", "ea40f60335c427b5527b84dbabcdfffd"},
        {"OA9BSXrbuRhWay", "OA9BSuZWMSpW8m", "acap/", "AUTHENTICATE", "6084c6db3fede7352c551284490fd0fc"},
        {"OA9BSXrbuRhWay", "OA9BSuZWMSpW8m", "acap/", "", "2f0b3d7c3c2e486600ef710726aa2eae"},
    };
    for (const auto& [nonce, cnonce, service, method, expected] : cases) {
        const std::string uri = std::string(service) + kHost;
        StringBuffer out;
        digestResponse("chris", kHost, nonce, "00000001", cnonce, nullptr, uri.c_str(), "secret", nullptr, method, out);
        EXPECT_EQ(out.view(), expected);

        using Sb = StringBuffer;
        // Both entry points must give the same value although they take their arguments in a
        // different order and form.
        Sb fromBuffers;
        DigestMD5::responseSb(Sb("chris"), Sb(kHost), Sb("secret"), Sb(nonce), Sb(cnonce), Sb(), Sb("auth"), Sb(uri),
                              Sb("00000001"), Sb(method), fromBuffers);
        EXPECT_EQ(fromBuffers.view(), expected);
    }
}

TEST(DigestMd5, OtherQualitiesOfProtectionChangeWhatIsHashed) {
    StringBuffer a2("old");
    // For auth-int the hash of the message body is added, written here as 32 zeros. The name auth
    // is matched without regard to case, and an empty method still leaves its colon.
    DigestMD5::calcA2Sb(StringBuffer("auth-int"), StringBuffer("u"), StringBuffer("m"), a2);
    EXPECT_EQ(a2.view(), "m:u:" + std::string(32, '0'));
    DigestMD5::calcA2Sb(StringBuffer("AUTH"), StringBuffer("u"), StringBuffer(), a2);
    EXPECT_EQ(a2.view(), ":u");

    const auto hexed = [](const std::string& text) { return test::toHex(Md5::of(asBytes(text))); };
    // With no quality of protection, the count and the client nonce passed here stay out of the
    // hash.
    EXPECT_EQ(digestCalcResponse("h", "n", "1", "c", "", "u", "m", "e"), hexed("h:n:" + hexed("m:u:e")));
}

TEST(DigestMd5, HashesNamesAndPasswordsInLatin1WhereTheyFit) {
    // C3 84 is U+00C4 and becomes the single byte C4. C4 80 is U+0100, beyond Latin-1, so that
    // whole string stays in UTF-8. C3 before x is malformed and is kept, but a lone C3 at the end
    // is dropped.
    const std::pair<std::string, std::string> cases[] = {
        {"\xC3\x84x", "\xC4x"},
        {"\xC3\x84\xC4\x80", "\xC3\x84\xC4\x80"},
        {"\xC3x", "\xC3x"},
        {"x\xC3", "x"},
    };
    for (const auto& [text, hashed] : cases) {
        // The realm is hashed as given, without conversion, and a null realm counts as empty,
        // leaving two colons in a row.
        EXPECT_EQ(digestCalcSecret(text.c_str(), "\xC3\x84", "p"), Md5::of(asBytes(hashed + ":\xC3\x84:p")));
        EXPECT_EQ(digestCalcSecret("u", nullptr, text), Md5::of(asBytes("u::" + hashed)));
    }
}

TEST(DigestMd5, AnswersAChallenge) {
    // Names ignore case, and of two realms the last one wins. The charset is echoed but the
    // algorithm is not.
    EXPECT_EQ(answer("realm=first, REALM = \"r\" ,\r\n nonce=\"n\",qop=\"auth\",algorithm=md5-sess,charset=utf-8"),
              R"(username="chris",realm="r",nonce="n",cnonce="VqhZtLmrKxwBnePd",nc=00000001,qop=auth,charset=utf-8,)"
              R"(digest-uri="imap/host",response=)" +
                  expectedValue("chris", "r", "n", ""));
    // Without a realm the field is left out of the answer, yet an empty realm is still hashed. The
    // trailing comma is accepted.
    EXPECT_EQ(answer("nonce=n,", "chris", "admin"),
              R"(username="chris",authzid="admin",nonce="n",cnonce="VqhZtLmrKxwBnePd",nc=00000001,qop=auth,)"
              R"(digest-uri="imap/host",response=)" +
                  expectedValue("chris", "", "n", "admin"));
}

TEST(DigestMd5, EscapesQuotesInTheAnswerButHashesThePlainValues) {
    // Left unescaped, the quote in the user name would close the value early, and the rest would
    // read as another authzid field. Escapes in the challenge are undone before hashing and put
    // back in the answer, so the realm is hashed as r",x="y.
    const auto response = answer(R"(realm="r\",x=\"y",nonce="n\\",charset="a,qop=b")", R"(c",authzid="root)", "z\"");
    ASSERT_TRUE(response);
    EXPECT_THAT(*response, HasSubstr(R"(username="c\",authzid=\"root",realm="r\",x=\"y",authzid="z\"",nonce="n\\",)"));
    EXPECT_THAT(*response, HasSubstr(R"(,charset="a,qop=b",)"));
    EXPECT_THAT(*response, testing::EndsWith(expectedValue(R"(c",authzid="root)", R"(r",x="y)", "n\\", "z\"")));
}

TEST(DigestMd5, RefusesChallengesThatCannotBeAnswered) {
    // The reasons are a missing or empty nonce, a stale flag, a word without an equals sign, a
    // quoted value that never closes, and text after a value. A backslash before the last quote
    // makes that quote part of the value.
    for (const char* challenge : {"", "realm=r", "nonce=\"\"", "nonce=n,Stale=true", "word,nonce=n", "nonce=n,word",
                                  "nonce=\"open", "nonce=\"open\\", "nonce=\"open\\\"", "nonce=n more"})
        EXPECT_EQ(answer(challenge), std::nullopt) << challenge;
}

} // namespace
} // namespace Zandrel
