#pragma once

#include "zip/entry/ZipSystem.h"

#include <functional>
#include <type_traits>

namespace Zandrel {

/// Stands for an archive or an entry by its id, and keeps their registry alive. Where there is no such object, every
/// operation does nothing and gives false, 0 or null.
template <class Object>
class ZipHandle {
public:
    virtual ~ZipHandle() = default;

    ZipSystem* getZipSystem() const { return m_system.get(); }

    /// Borrows the object; null when there is none.
    Object* lookup() const {
        if (!m_system)
            return nullptr;
        if constexpr (std::is_same_v<Object, ClsZipEntry2>)
            return m_system->findEntry(m_id, m_indexHint);
        else
            return m_system->findZip<Object>(m_id, m_indexHint);
    }

protected:
    ZipHandle() = default;
    ZipHandle(ZipSystem* system, std::uint32_t id, std::size_t indexHint)
        : m_system(system), m_id(id), m_indexHint(indexHint) {}
    ZipHandle(const ZipHandle&) = default;
    ZipHandle& operator=(const ZipHandle&) = default;

    /// Calls a member of the object, or a function that takes the object first.
    template <class Operation, class... Arguments>
    auto forward(Operation operation, Arguments&&... arguments) const
        -> std::invoke_result_t<Operation, Object&, Arguments...> {
        using Result = std::invoke_result_t<Operation, Object&, Arguments...>;
        Object* object = lookup();
        return object ? std::invoke(operation, *object, std::forward<Arguments>(arguments)...) : Result();
    }

    ZipSystem::Reference m_system;
    std::uint32_t m_id = 0;
    mutable std::size_t m_indexHint = 0;
};

} // namespace Zandrel
