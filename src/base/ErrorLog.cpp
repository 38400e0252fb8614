#include "base/ErrorLog.h"

#include <utility>

namespace Zandrel {
namespace {

constexpr std::string_view kRootName = "ZandrelLog";

} // namespace

void ErrorLog::enterContext(std::string_view name) {
    if (m_tree || m_outline != Outline::Empty || name.size() > m_name.size()) {
        tree().enter(name);
        return;
    }
    m_nameLength = static_cast<std::uint8_t>(name.copy(m_name.data(), name.size()));
    m_outline = Outline::OneOpenContext;
}

void ErrorLog::leaveContext() {
    if (!m_tree) {
        if (m_outline == Outline::OneOpenContext)
            m_outline = Outline::OneClosedContext;
        return;
    }
    auto& open = m_tree->open;
    if (open.size() > 1)
        open.pop_back();
    if (open.size() > 1)
        open.back()->removeEmptyLastContext();
}

void ErrorLog::append(LogEntry2 entry) {
    tree().open.back()->appendChild(std::move(entry));
}

void ErrorLog::Tree::enter(std::string_view name) {
    LogEntry2 context;
    context.setContext(name);
    open.push_back(open.back()->appendChild(std::move(context)));
}

std::unique_ptr<ErrorLog::Tree> ErrorLog::treeFromOutline() const {
    auto built = std::make_unique<Tree>();
    built->root.setContext(kRootName);
    built->open.push_back(&built->root);
    if (m_outline != Outline::Empty)
        built->enter({m_name.data(), m_nameLength});
    if (m_outline == Outline::OneClosedContext)
        built->open.pop_back();
    return built;
}

ErrorLog::Tree& ErrorLog::tree() {
    if (!m_tree)
        m_tree = treeFromOutline();
    return *m_tree;
}

} // namespace Zandrel
