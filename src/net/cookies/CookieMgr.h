#pragma once

#include "base/HashMap.h"
#include "base/StringBuffer.h"
#include "net/cookies/CookieJar.h"

#include <cstddef>
#include <memory>
#include <span>

namespace Zandrel {

/// The cookie store: one XML file for each registrable domain, in a directory that must exist. Its name is UTF-8.
///
/// When there is a `memory` store and the directory is null, empty or "memory" in any case, the same texts are kept
/// in that store instead. Of two programs that change one file at once, the later wins.
///
/// Besides the bounds of `CookieJar` on each domain, the store keeps at most `kMaxStoredCookies` cookies in all, and
/// the oldest go first, whatever their domains. To keep that bound, saving reads every file of the store whose root
/// is "cookies" (in a directory, those named "*.xml"), so a store costs a little more to save to for each domain in it.
/// A file that is saved to is written afresh: of one that is damaged, only the cookies that could be read are kept.
class CookieMgr {
public:
    /// The least that RFC 6265 asks a client to keep in all.
    static constexpr std::size_t kMaxStoredCookies = 3000;

    /// The text of each cookie file, by its name.
    using MemoryStore = HashMap<StringBuffer>;

    /// Replaces `out` by a name such as "example_com.xml". False for a domain that gives no usable name.
    [[nodiscard]] static bool getCookieFileName(const char* domain, StringBuffer& out);

    /// Appends to `out`.
    [[nodiscard]] static bool getCookieFilePath(const char* directory, const char* domain, StringBuffer& out);

    /// The cookies of all hosts that share a registrable domain with `domain`. Null when none can be read.
    static std::unique_ptr<CookieJar> loadJar(const char* directory, const MemoryStore* memory, const char* domain);

    /// Keeps the cookie as `CookieJar::storeCookie` does, without asking who set it; `secureChannel` tells whether it
    /// came over TLS. Pairs whose names cannot be tags are skipped. False when the jar refuses the cookie, or when the
    /// file has no name or cannot be written.
    [[nodiscard]] static bool saveCookie(const char* directory, MemoryStore* memory, const Cookie& cookie,
                                         bool secureChannel);

    /// Saves the cookies of one response as `saveCookie` saves one, each newer than the one before it, reading and
    /// writing each file once. The number of cookies stored and written, although the bounds may have pushed some of
    /// them out again, as they do with `saveCookie`.
    static int saveCookies(const char* directory, MemoryStore* memory, std::span<const Cookie* const> cookies,
                           bool secureChannel);
};

} // namespace Zandrel
