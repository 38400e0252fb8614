#include "net/cookies/CookieMgr.h"

#include "base/Ascii.h"
#include "foundation/ZandrelUrl.h"
#include "net/cookies/CookieFile.h"
#include "platform/Directory.h"
#include "platform/FileOperations.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace Zandrel {

namespace {

constexpr std::string_view kSeparators = "/\\";
constexpr std::string_view kFilePattern = "*.xml";

bool namesMemory(const char* directory) {
    return viewOf(directory).empty() || ascii::equalsNoCase(directory, "memory");
}

void appendFilePath(std::string_view folder, std::string_view name, StringBuffer& out) {
    out.append(folder);
    // No directory is the current one, not the root.
    if (!folder.empty() && kSeparators.find(folder.back()) == std::string_view::npos)
        out.appendChar('/');
    out.append(name);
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

[[nodiscard]] bool write(const Place& place, CookieFile& file, CookieMgr::MemoryStore* memory) {
    if (!place.inMemory)
        return platform::replaceFile(place.name.view(), asBytes(file.toText().view()), platform::Privacy::OwnerOnly);
    memory->insert(place.name, std::make_unique<StringBuffer>(file.toText()));
    return true;
}

/// The places of all the files of the store, in the order of their names.
std::vector<Place> allPlaces(const char* directory, const CookieMgr::MemoryStore* memory) {
    std::vector<Place> places;
    if (memory && namesMemory(directory)) {
        memory->forEachKey([&](const char* name) { places.push_back({true, StringBuffer(name)}); });
    } else {
        const std::string_view folder = viewOf(directory);
        const auto entries = platform::listDirectory(folder.empty() ? "." : folder, kFilePattern);
        for (const platform::DirectoryEntry& entry : entries.value_or(std::vector<platform::DirectoryEntry>())) {
            if (!entry.status.isFile())
                continue;
            places.push_back({false, {}});
            appendFilePath(folder, entry.name, places.back().name);
        }
    }
    std::ranges::sort(places, {}, [](const Place& place) { return place.name.view(); });
    return places;
}

/// The cookies of all the files of a store at once, for the bound on them all.
class Store {
public:
    /// Loads every cookie file; a file of another kind beside them is left out.
    Store(const char* directory, CookieMgr::MemoryStore* memory) : m_memory(memory) {
        for (Place& place : allPlaces(directory, memory)) {
            auto file = std::make_unique<Stored>(std::move(place));
            load(file->place, m_memory, file->file);
            if (file->file.hasCookiesRoot())
                m_files.push_back(std::move(file));
        }
        for (const auto& file : m_files)
            file->readJar();
    }

    /// Stores the cookie as the newest of all, in the file of its domain, whatever that file holds.
    bool storeCookie(const char* directory, const Cookie& cookie, bool secureChannel) {
        const std::optional<Place> place = placeOf(directory, m_memory, cookie.getDomain());
        if (!place)
            return false;
        Stored& file = fileAt(*place);
        Cookie stored = CookieFile::asStored(cookie);
        stored.setSequence(newestSequence() + 1);
        if (!file.jar->storeCookie(stored, secureChannel))
            return false;
        m_newest = stored.getSequence();
        ++file.stored;
        file.changed = true;
        return true;
    }

    /// Removes the oldest cookies of the whole store until at most `count` are left.
    void keepNewest(std::size_t count) {
        struct Held {
            std::uint64_t sequence;
            Stored* file;
        };
        std::vector<Held> held;
        for (const auto& file : m_files) {
            for (int index = 0; index < file->jar->getNumCookies(); ++index) {
                const Cookie& cookie = *file->jar->getCookie(index);
                held.insert(held.end(), static_cast<std::size_t>(cookie.getNumPairs()),
                            {cookie.getSequence(), file.get()});
            }
        }
        if (held.size() <= count)
            return;
        // Cookies of one age, as those of earlier releases are, go in the order of their files and their places.
        std::ranges::stable_sort(held, {}, &Held::sequence);
        std::map<Stored*, int> dropped;
        for (std::size_t index = 0; index < held.size() - count; ++index)
            ++dropped[held[index].file];
        for (const auto& [file, number] : dropped) {
            file->jar->keepNewest(file->jar->countPairs() - number);
            file->changed = true;
        }
    }

    /// Writes the files that changed. The number of cookies stored into those that were written.
    int write() {
        int stored = 0;
        for (const auto& file : m_files) {
            if (!file->changed)
                continue;
            file->file.replaceWith(*file->jar);
            if (::Zandrel::write(file->place, file->file, m_memory))
                stored += file->stored;
        }
        return stored;
    }

private:
    struct Stored {
        explicit Stored(Place where) : place(std::move(where)) {}

        void readJar() {
            jar = file.toJar();
            if (!jar)
                jar = std::make_unique<CookieJar>();
        }

        Place place;
        CookieFile file;
        std::unique_ptr<CookieJar> jar;
        int stored = 0;
        bool changed = false;
    };

    /// The file of `place`, which is read now when the store left it out, and is empty when there is none.
    Stored& fileAt(const Place& place) {
        for (const auto& file : m_files) {
            if (file->place.name.view() == place.name.view())
                return *file;
        }
        auto file = std::make_unique<Stored>(Place{place.inMemory, StringBuffer(place.name.view())});
        load(file->place, m_memory, file->file);
        file->readJar();
        m_files.push_back(std::move(file));
        return *m_files.back();
    }

    std::uint64_t newestSequence() {
        if (m_newest == 0) {
            for (const auto& file : m_files) {
                for (int index = 0; index < file->jar->getNumCookies(); ++index)
                    m_newest = std::max(m_newest, file->jar->getCookie(index)->getSequence());
            }
        }
        return m_newest;
    }

    CookieMgr::MemoryStore* m_memory;
    std::vector<std::unique_ptr<Stored>> m_files;
    std::uint64_t m_newest = 0;
};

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
    appendFilePath(viewOf(directory), name.view(), out);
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
    const Cookie* const one[] = {&cookie};
    return saveCookies(directory, memory, one, secureChannel) == 1;
}

int CookieMgr::saveCookies(const char* directory, MemoryStore* memory, std::span<const Cookie* const> cookies,
                           bool secureChannel) {
    if (cookies.empty())
        return 0;
    Store store(directory, memory);
    for (const Cookie* cookie : cookies)
        std::ignore = store.storeCookie(directory, *cookie, secureChannel);
    store.keepNewest(kMaxStoredCookies);
    return store.write();
}

} // namespace Zandrel
