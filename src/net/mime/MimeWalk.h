#pragma once

#include <vector>

namespace Zandrel {

/// Visits the MIME entity `top` and those below it in the order of their text, without recursion.
///
/// Both visitors get an entity and its parent, which is null for `top`. When `enter` gives true, the entity's parts are
/// visited and then `leave` is called for it; otherwise it is done with.
template <class Entity, class Enter, class Leave>
void walkEntities(Entity& top, Enter enter, Leave leave) {
    struct Level {
        Entity* entity;
        Entity* parent;
        int nextPart = 0;
    };
    std::vector<Level> levels;
    const auto visit = [&](Entity& entity, Entity* parent) {
        if (enter(entity, parent))
            levels.push_back({&entity, parent});
    };
    visit(top, nullptr);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (Entity* part = level.entity->getPart(level.nextPart++)) {
            visit(*part, level.entity);
        } else {
            leave(*level.entity, level.parent);
            levels.pop_back();
        }
    }
}

/// Calls `visit` for each entity, after the parts of that entity.
template <class Entity, class Visit>
void forEachEntity(Entity& top, Visit visit) {
    walkEntities(
        top, [](Entity&, Entity*) { return true; }, [&](Entity& entity, Entity*) { visit(entity); });
}

} // namespace Zandrel
