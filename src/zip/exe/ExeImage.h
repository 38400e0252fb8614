#pragma once

#include "platform/MappedFile.h"
#include "zip/exe/ExeHeaders.h"
#include "zip/exe/ExeResource.h"

namespace Zandrel {

class Output;
class ProgressEvent;

/// A 32-bit Windows program whose resources can be read and edited. Edits stay in memory until `write` makes a new
/// program, with the resource section rebuilt and all else copied.
///
/// Paths are UTF-8; the names of resources are ANSI. Any bytes at all are safe to open.
class ExeImage {
public:
    /// Null, with the reason in the log, for anything but a whole PE32 image. The file stays mapped while the image
    /// lives.
    static std::unique_ptr<ExeImage> open(const char* path, LogBase& log);
    static std::unique_ptr<ExeImage> openRunningModule(LogBase& log);

    /// As `open`, for borrowed bytes.
    static std::unique_ptr<ExeImage> read(ByteView file, LogBase& log);

    /// Whether it holds a file of its own.
    bool isOpen() const { return m_mapping != nullptr; }

    /// Null for a program without resources.
    ExeResource* getResources() const { return m_resources.get(); }

    // Named resources: see `ExeResource`. Adding fails only for a program without resources.

    [[nodiscard]] bool addResourceFromMemory(const char* name, ByteView data, LogBase& log);
    [[nodiscard]] bool addResourceFromFile(const char* name, const char* path, LogBase& log);
    [[nodiscard]] bool addResourceFromFileEx(const char* name, const char* path, const char* description,
                                             std::uint32_t number, LogBase& log);
    void removeNamedResource(const char* name);

    /// The bytes last until the resource changes. They are empty for one that was added from a file.
    std::optional<ByteView> findNamedResource(const char* name) const;

    /// Puts the first image of an .ico file in place of the first numbered icon and icon group.
    /// False, with nothing changed, when the program or the file has none.
    [[nodiscard]] bool replaceIcon(const char* icoPath);

    // Writing: "ExeImageWriting.cpp". `progress` may be null. A program that editing would break is refused:
    // see `layoutSections`.

    /// Replaces the file in one step, so a failure leaves it as it was. It may be the one that was opened.
    [[nodiscard]] bool write(const char* path, ProgressEvent* progress, LogBase& log);

    [[nodiscard]] bool writeTo(Output& out, ProgressEvent* progress, LogBase& log);

private:
    /// The headers of the program that is written.
    struct Layout {
        ExeNtHeader ntHeader;
        ExeSectionTable sections;
    };

    explicit ExeImage(ByteView file) : m_file(file) {}

    bool readHeaders(LogBase& log);
    bool readResources(LogBase& log);
    std::uint64_t sectionTablePosition() const { return m_dosHeader.ntHeaderPosition() + m_ntHeader.sizeInFile(); }
    std::uint64_t endOfHeaders() const { return sectionTablePosition() + m_sections.getCount() * ExeSection::kSize; }

    // "ExeImageLayout.cpp"

    /// Sizes the resource section for the tree, and closes up the sections behind it.
    /// Nothing unless the sections lie in order, and the resources fill one of their own that is the third or later.
    std::optional<Layout> layoutSections(LogBase& log);
    bool hasOrdinaryLayout() const;
    bool hasOwnResourceSection() const;
    void moveDirectories(Layout& layout) const;
    std::uint32_t movedBehindSections(std::uint32_t position, const Layout& layout) const;

    bool writeHeaders(const Layout& layout, ExeOutput& out, LogBase& log) const;
    bool writeSections(const Layout& layout, ExeOutput& out, LogBase& log) const;
    ByteView bytesBetween(std::uint64_t from, std::uint64_t to) const { return m_file.first(to).subspan(from); }

    std::unique_ptr<platform::MappedFile> m_mapping;
    ByteView m_file;
    ExeDosHeader m_dosHeader;
    ExeNtHeader m_ntHeader;
    ExeSectionTable m_sections;
    std::unique_ptr<ExeResource> m_resources;
};

} // namespace Zandrel
