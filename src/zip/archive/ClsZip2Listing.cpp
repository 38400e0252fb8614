// The names of an archive as an XML tree. In each element the directories come first, in the order of their first
// mention, and then the files, sorted.

#include "xml/TreeNode.h"
#include "zip/archive/ClsZip2.h"

#include <map>

namespace Zandrel {
namespace {

/// Keeps its own index, since searching an element's children for every name would take quadratic time.
class Listing {
public:
    void add(const ClsZipEntry2& entry) {
        StringBuffer name(entry.name());
        if (name.lastChar() == '/')
            name.shorten(1);
        ExtPtrArray<StringBuffer> parts;
        name.split(parts, '/', true, true);

        const auto fileName = entry.IsDirectory() ? nullptr : parts.pop();
        TreeNode* parent = m_root.get();
        for (const auto& part : parts)
            parent = &directoryIn(*parent, part->view());
        if (fileName)
            m_files.emplace(fileName->view(), parent);
    }

    void finish(StringBuffer& out) {
        for (const auto& [name, parent] : m_files)
            parent->appendNewChild("file", name);
        m_root->toXml(out);
    }

private:
    TreeNode& directoryIn(TreeNode& parent, std::string_view name) {
        TreeNode*& directory = m_directories[{&parent, std::string(name)}];
        if (!directory) {
            directory = &parent.appendNewChild("dir");
            directory->addAttribute("name", name);
        }
        return *directory;
    }

    NodeRef m_root = TreeNode::createRoot("zip_contents");
    std::map<std::pair<TreeNode*, std::string>, TreeNode*> m_directories;
    std::multimap<std::string, TreeNode*> m_files;
};

} // namespace

void ClsZip2::GetDirectoryAsXML(StringBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "GetDirectoryAsXML");
    Listing listing;
    for (const ClsZipEntry2* entry : m_entries)
        listing.add(*entry);
    out.clear();
    listing.finish(out);
}

} // namespace Zandrel
