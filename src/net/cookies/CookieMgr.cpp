#include "net/cookies/CookieMgr.h"

#include "base/Ascii.h"
#include "foundation/ZandrelUrl.h"
#include "net/cookies/CookieFile.h"
#include "platform/FileOperations.h"

namespace Zandrel {

namespace {

constexpr std::string_view kSeparators = "/\\";

bool namesMemory(const char* directory) {
    return viewOf(directory).empty() || ascii::equalsNoCase(directory, "memory");
}

/// Where the cookies of one registrable domain are kept.
struct Place {
    bool inMemory;
    StringBuffer name; ///< the key in the memory store, or the path of the file
};

std::optional<Place> placeOf(const char* directory, const CookieMgr::MemoryStore* memory, const char* domain) {
    Place place{memory && namesMemory(directory), {}};
    const bool hasName = place.inMemory ? CookieMgr::getCookieFileName(domain, place.name)
                                        : CookieMgr::getCookieFilePath(directory, domain, place.name);
    if (!hasName)
        return std::nullopt;
    return place;
}

void load(const Place& place, const CookieMgr::MemoryStore* memory, CookieFile& file) {
    if (!place.inMemory)
        file.loadFile(place.name.getString());
    else if (const StringBuffer* text = memory->lookup(place.name))
        file.loadText(text->getString());
}

} // namespace

bool CookieMgr::getCookieFileName(const char* domain, StringBuffer& out) {
    StringBuffer host(ascii::lowerCased(ascii::trim(viewOf(domain))));
    if (host.beginsWith("."))
        host.removeChunk(0, 1);
    ZandrelUrl::getDomain(host, out);
    if (out.empty() || out.view().find_first_of(kSeparators) != std::string_view::npos) {
        out.clear();
        return false;
    }
    out.replaceChar('.', '_');
    out.append(".xml");
    return true;
}

bool CookieMgr::getCookieFilePath(const char* directory, const char* domain, StringBuffer& out) {
    StringBuffer name;
    if (!getCookieFileName(domain, name))
        return false;
    const std::string_view folder = viewOf(directory);
    out.append(folder);
    // No directory is the current one, not the root.
    if (!folder.empty() && kSeparators.find(folder.back()) == std::string_view::npos)
        out.appendChar('/');
    out.appendSb(name);
    return true;
}

std::unique_ptr<CookieJar> CookieMgr::loadJar(const char* directory, const MemoryStore* memory, const char* domain) {
    const std::optional<Place> place = placeOf(directory, memory, domain);
    if (!place)
        return nullptr;
    CookieFile file;
    load(*place, memory, file);
    return file.toJar();
}

bool CookieMgr::saveCookie(const char* directory, MemoryStore* memory, const Cookie& cookie, bool secureChannel) {
    const std::optional<Place> place = placeOf(directory, memory, cookie.getDomain());
    if (!place)
        return false;
    CookieFile file;
    load(*place, memory, file);
    std::unique_ptr<CookieJar> jar = file.toJar();
    if (!jar)
        jar = std::make_unique<CookieJar>();
    if (!jar->storeCookie(CookieFile::asStored(cookie), secureChannel))
        return false;
    file.replaceWith(*jar);
    if (!place->inMemory)
        return platform::replaceFile(place->name.view(), asBytes(file.toText().view()), platform::Privacy::OwnerOnly);
    memory->insert(place->name, std::make_unique<StringBuffer>(file.toText()));
    return true;
}

} // namespace Zandrel
