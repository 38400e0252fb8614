#pragma once

#include "zip/entry/ClsZipEntry2.h"
#include "zip/entry/IdRegister.h"
#include "zip/entry/ZipEntryOwner.h"

#include <utility>

namespace Zandrel {

/// Owns the archives and entries that belong together, and finds them by id for the handles that stand for them.
/// An entry that leaves its archive stays here. The registry and all its objects belong to one thread at a time.
///
/// Handles share a registry through `Reference`. One that nobody shares can be an ordinary variable.
class ZipSystem {
public:
    /// One counted reference to a registry, or none.
    class Reference {
    public:
        Reference() = default;
        explicit Reference(ZipSystem* system) : m_system(system) {
            if (system)
                system->addRef();
        }
        Reference(const Reference& other) : Reference(other.m_system) {}
        Reference& operator=(Reference other) noexcept {
            std::swap(m_system, other.m_system);
            return *this;
        }
        ~Reference() {
            if (m_system)
                m_system->release();
        }

        ZipSystem* get() const { return m_system; }
        ZipSystem* operator->() const { return m_system; }
        explicit operator bool() const { return m_system != nullptr; }

    private:
        ZipSystem* m_system = nullptr;
    };

    /// A new registry, which lives until its last reference goes.
    static Reference create();

    ZipSystem() = default;
    ZipSystem(const ZipSystem&) = delete;
    ZipSystem& operator=(const ZipSystem&) = delete;

    /// The archives go first. Since the entries go too, the archives let go of them without clearing them.
    ~ZipSystem();

    /// Only for a registry from `create`. `release` gives the new count, and destroys the registry when it makes it 0.
    void addRef() { ++m_references; }
    int release();

    /// These give the object's index, which serves as a hint. Null gives 0 and adds nothing.
    std::size_t addZip(std::unique_ptr<ZipEntryOwner> zip) { return m_zips.add(std::move(zip)); }
    std::size_t addEntry(std::unique_ptr<ClsZipEntry2> entry);
    void makeRoomForEntries(std::size_t count) { m_entries.makeRoomFor(count); }

    /// These take constant time whatever the hint, and correct it. Null when no object has the id.
    template <class Archive = ClsZip2>
    Archive* findZip(std::uint32_t id, std::size_t& indexHint) const {
        return static_cast<Archive*>(m_zips.find(id, indexHint));
    }
    ClsZipEntry2* findEntry(std::uint32_t id, std::size_t& indexHint) const { return m_entries.find(id, indexHint); }

    /// Destroys the archive, if there is one with the id, and clears the entries that it leaves behind.
    void removeZip(std::uint32_t id, std::size_t indexHint);

    /// Destroys the entry, if there is one with the id. No archive may still list it.
    void removeEntry(std::uint32_t id, std::size_t indexHint) { m_entries.remove(id, indexHint); }

private:
    int m_references = 0;
    IdRegister<ZipEntryOwner> m_zips;
    IdRegister<ClsZipEntry2> m_entries;
};

} // namespace Zandrel
