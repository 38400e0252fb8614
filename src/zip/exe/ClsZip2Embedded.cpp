// The members of `ClsZip2` for archives that are resources of a program.

#include "foundation/FileSys.h"
#include "foundation/OutputFile.h"
#include "foundation/SystemFailure.h"
#include "platform/TemporaryFile.h"
#include "zip/archive/ClsZip2.h"
#include "zip/exe/ExeImage.h"

namespace Zandrel {
namespace {

std::optional<ByteView> findZip(const ExeImage& image, const XString& name, const char* failure, LogBase& log) {
    const auto zip = image.findNamedResource(name.getAnsi());
    if (!zip) {
        log.logError(failure);
        log.logData("resourceName", name.getUtf8());
    }
    return zip;
}

bool exists(const XString& path) {
    LogNull quiet;
    return FileSys::fileExistsUtf8(path.getUtf8(), quiet);
}

/// Lets `edit` change the program, and then replaces its file in one step. A failure leaves the file as it was.
template <class Edit>
bool editProgram(const XString& path, const StringBuffer& tempDir, LogBase& log, Edit edit) {
    const auto image = ExeImage::open(path.getUtf8(), log);
    if (!image || !edit(*image))
        return false;

    auto temporary = platform::TemporaryFile::create(tempDir.view(), "znZ.dat");
    if (!temporary)
        return failWithSystemError(log);
    const std::string temporaryPath = temporary->path();
    if (OutputFile out(temporary->file()); !image->writeTo(out, nullptr, log)) {
        log.logData("filename", temporaryPath.c_str());
        return false;
    }
    if (temporary->replace(path.utf8View()))
        return true;
    failWithSystemError(log);
    log.logData("fromFilename", temporaryPath.c_str());
    log.logData("toFilename", path.getUtf8());
    return log.fail("Failed to move EXE file");
}

} // namespace

bool ClsZip2::OpenEmbedded(const XString& exePath, const XString& resourceName) {
    const auto context = LogContext::forOperation(m_log, "OpenEmbedded");
    const auto image = ExeImage::open(exePath.getUtf8(), m_log);
    if (!image) {
        m_log.logError("Failed to open EXE");
        m_log.logData("exeFile", exePath.getUtf8());
        return false;
    }
    const auto zip = findZip(*image, resourceName, "Resource not found within EXE", m_log);
    return zip && openFromMemory(*zip);
}

bool ClsZip2::OpenMyEmbedded(const XString& resourceName) {
    const auto context = LogContext::forOperation(m_log, "OpenMyEmbedded");
    const auto image = ExeImage::openRunningModule(m_log);
    if (!image)
        return m_log.fail("Failed to open my EXE");
    const auto zip = findZip(*image, resourceName, "Resource not found within my EXE", m_log);
    return zip && openFromMemory(*zip);
}

bool ClsZip2::AddEmbedded(const XString& exePath, const XString& resourceName, const XString& zipPath) {
    const auto context = LogContext::forOperation(m_log, "AddEmbedded");
    return editProgram(exePath, m_settings.tempDir, m_log, [&](ExeImage& image) {
        return image.addResourceFromFile(resourceName.getAnsi(), zipPath.getUtf8(), m_log);
    });
}

bool ClsZip2::AddEmbeddedFromMemory(const XString& exePath, const XString& resourceName, ByteView zip) {
    const auto context = LogContext::forOperation(m_log, "AddEmbeddedFromMemory");
    return editProgram(exePath, m_settings.tempDir, m_log, [&](ExeImage& image) {
        return image.addResourceFromMemory(resourceName.getAnsi(), zip, m_log);
    });
}

bool ClsZip2::ReplaceEmbedded(const XString& exePath, const XString& resourceName, const XString& zipPath) {
    const auto context = LogContext::forOperation(m_log, "ReplaceEmbedded");
    return exists(zipPath) && exists(exePath) && editProgram(exePath, m_settings.tempDir, m_log, [&](ExeImage& image) {
               image.removeNamedResource(resourceName.getAnsi());
               return image.addResourceFromFile(resourceName.getAnsi(), zipPath.getUtf8(), m_log);
           });
}

bool ClsZip2::RemoveEmbedded(const XString& exePath, const XString& resourceName) {
    const auto context = LogContext::forOperation(m_log, "RemoveEmbedded");
    return exists(exePath) && editProgram(exePath, m_settings.tempDir, m_log, [&](ExeImage& image) {
               image.removeNamedResource(resourceName.getAnsi());
               return true;
           });
}

} // namespace Zandrel
