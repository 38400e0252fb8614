#pragma once

#include "base/DataBuffer.h"
#include "base/ZandrelObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zandrel {

class ExeOutput;
class ExeSectionTable;

/// One node of an image's resource tree. Below the root come the types, then the names, and then the leaves, one for
/// each language. Children keep the order in which they were read or added, the named before the numbered.
///
/// Names are ANSI and are compared exactly. What was read from an image borrows that image's bytes.
class ExeResource : public ZandrelObject {
public:
    using Children = std::vector<std::unique_ptr<ExeResource>>;

    /// The numbered types that are edited.
    static constexpr std::uint16_t kIcon = 3;
    static constexpr std::uint16_t kRcData = 10;
    static constexpr std::uint16_t kGroupIcon = 14;

    ExeResource() = default;
    ExeResource(const ExeResource&) = delete;
    ExeResource& operator=(const ExeResource&) = delete;

    /// The tree whose root table is at `position`. Null when it leaves the file or leads back into itself.
    static std::unique_ptr<ExeResource> readTree(ByteView file, const ExeSectionTable& sections,
                                                 std::uint64_t position);

    // The node

    bool isDirectory() const { return m_isDirectory; }
    bool isNamed() const { return m_isNamed; }
    const std::string& getName() const { return m_name; }
    std::uint16_t getId() const { return m_id; }

    /// 0 for the root.
    std::uint32_t getLevel() const { return m_level; }

    const Children& getNamedChildren() const { return m_named; }
    const Children& getNumberedChildren() const { return m_numbered; }

    /// For a directory, appends the name of the type with its number, or else the number.
    void getTypeName(StringBuffer& out) const;

    /// Empty for a directory, and for a leaf whose data is still in its own file.
    ByteView getData() const { return m_data; }

    /// Copies the bytes. No bytes change nothing.
    void setData(const DataBuffer& data);

    bool isFromFile() const { return m_filePath.has_value(); }
    const std::optional<std::string>& getFilePath() const { return m_filePath; }

    /// A note of the caller's, which is never written.
    struct Description {
        std::string text;
        std::uint32_t number = 0;
    };
    const std::optional<Description>& getDescription() const { return m_description; }
    void setDescription(Description description) { m_description = std::move(description); }

    // The tree below a root

    /// The first leaf under the first node of that name, searching numbered nodes only. Null when there is none.
    const ExeResource* findNamed(std::string_view name, LogBase& log) const;

    /// The first leaf of the first numbered resource of a type, or null.
    ExeResource* findFirstOfType(std::uint16_t type);

    /// Removes every node of that name, at any level.
    void removeNamed(std::string_view name);

    /// These add an RCDATA resource behind the others, even if the name is taken, and give its leaf.
    /// The file, whose path is UTF-8, is read when the section is written.
    ExeResource& addNamedData(const char* name, ByteView data);
    ExeResource& addNamedFile(const char* name, const char* path);

    /// Adds it behind the other types if it is missing.
    ExeResource& getRcDataDirectory();

    // Rebuilding the section: "ExeResourceWriting.cpp"

    /// Gives every part of the tree its place: the tables, the data entries, the names and then the data.
    /// Nothing when a file cannot be read or the tree outgrows the format.
    std::optional<std::uint32_t> computeSize(LogBase& log);

    /// Writes the tree as `computeSize` has just laid it out, for a section at `address`, and fills it up to a multiple
    /// of `alignment`. False too when a file has changed its size since then.
    [[nodiscard]] bool writeSection(ExeOutput& out, std::uint32_t alignment, std::uint32_t address, LogBase& log) const;

private:
    struct Source;

    static constexpr std::size_t kTableHeaderSize = 16;
    static constexpr std::size_t kTableEntrySize = 8;
    static constexpr std::size_t kDataEntrySize = 16;

    /// In an entry's first word it marks the offset of a name, and in its second that of a table.
    static constexpr std::uint32_t kOffsetMark = 0x8000'0000;

    bool readEntry(Source& source, ByteView entry);
    bool readName(const Source& source, std::uint32_t offset);
    bool readTable(Source& source, std::uint32_t offset);
    bool readLeaf(const Source& source, std::uint32_t offset);

    ExeResource& addChild(Children& list);
    ExeResource& addNamedLeaf(const char* name);
    ExeResource* firstNumbered() const { return m_numbered.empty() ? nullptr : m_numbered.front().get(); }
    const ExeResource* search(std::string_view name) const;

    bool measureData(LogBase& log);
    DataBuffer table() const;
    DataBuffer dataEntry(std::uint32_t sectionAddress) const;
    DataBuffer nameString() const;
    bool writeData(ExeOutput& out, LogBase& log) const;

    std::uint32_t m_level = 0;
    bool m_isNamed = false;
    std::uint16_t m_id = 0;
    std::string m_name;
    ByteView m_nameUnits; ///< UTF-16LE, so that a name which ANSI cannot hold is written back whole
    DataBuffer m_ownNameUnits;

    bool m_isDirectory = true;
    Children m_named;
    Children m_numbered;

    /// The fields that are written back as they were read: the start of a table's header, or the end of a data entry.
    ByteView m_keptFields;

    ByteView m_data;
    DataBuffer m_ownData;
    std::optional<std::string> m_filePath;
    std::optional<Description> m_description;

    // The results of `computeSize`. Offsets count from the start of the section.
    std::uint32_t m_recordOffset = 0; ///< of the table or the data entry
    std::uint32_t m_nameOffset = 0;
    std::uint32_t m_dataOffset = 0;
    std::uint32_t m_dataSize = 0;
};

} // namespace Zandrel
