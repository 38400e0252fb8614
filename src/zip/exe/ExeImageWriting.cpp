// Writing an image: the headers, the sections, and whatever had been appended to them.

#include "foundation/OutputFile.h"
#include "foundation/SystemFailure.h"
#include "platform/TemporaryFile.h"
#include "zip/exe/ExeImage.h"
#include "zip/exe/ExeOutput.h"

namespace Zandrel {

bool ExeImage::write(const char* path, ProgressEvent* progress, LogBase& log) {
    const auto writeAndReplace = [&] {
        auto temporary = platform::TemporaryFile::createBeside(viewOf(path));
        if (!temporary)
            return failWithSystemError(log);
        OutputFile out(temporary->file());
        return writeTo(out, progress, log) && (temporary->replace(viewOf(path)) || failWithSystemError(log));
    };
    if (writeAndReplace())
        return true;
    log.logData("filename", path);
    return false;
}

bool ExeImage::writeTo(Output& out, ProgressEvent* progress, LogBase& log) {
    const auto layout = layoutSections(log);
    if (!layout)
        return false;
    ProgressMonitor monitor(progress, layout->ntHeader.imageSize());
    ExeOutput output(out, monitor);
    if (!writeHeaders(*layout, output, log) || !writeSections(*layout, output, log))
        return false;
    if (!output.write(m_file.subspan(m_sections.endInFile())))
        return log.fail("Failed to write the data behind the sections");
    monitor.finish();
    return true;
}

bool ExeImage::writeHeaders(const Layout& layout, ExeOutput& out, LogBase& log) const {
    DataBuffer sectionTable;
    for (const ExeSection& section : layout.sections.all())
        sectionTable.append(section.bytes());
    sectionTable.append(bytesBetween(endOfHeaders(), m_sections.all().front().position()));

    const std::pair<ByteView, const char*> parts[] = {
        {bytesBetween(0, m_dosHeader.ntHeaderPosition()), "Failed to write DOS header"},
        {layout.ntHeader.signature(), "Failed to write Signature"},
        {layout.ntHeader.fileHeader(), "Failed to write file header"},
        {layout.ntHeader.optionalHeader(), "Failed to write optional header"},
        {sectionTable.view(), "Failed to write section header"},
    };
    return std::ranges::all_of(parts, [&](const auto& part) { return out.write(part.first) || log.fail(part.second); });
}

bool ExeImage::writeSections(const Layout& layout, ExeOutput& out, LogBase& log) const {
    const auto writeSection = [&](const ExeSection& section, const ExeSection& source) {
        if (!out.fillTo(section.position()))
            return false;
        if (section.holdsResources())
            return m_resources->writeSection(out, m_ntHeader.sectionAlignment(), section.address(), log);
        return out.write(bytesBetween(source.position(), source.endInFile()));
    };

    for (std::size_t i = 0; i < m_sections.getCount(); ++i) {
        const ExeSection& section = layout.sections.all()[i];
        if (section.isInFile() && !writeSection(section, m_sections.all()[i])) {
            log.logError("Failed to write section data");
            log.logData("section_name", std::string(section.name()).c_str());
            return false;
        }
    }
    return true;
}

} // namespace Zandrel
