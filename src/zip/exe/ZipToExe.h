#pragma once

#include "platform/TemporaryFile.h"

#include <optional>
#include <string>

namespace Zandrel {

class ExeImage;
class LogBase;

/// Makes a self-extractor of a stub, by giving it these RCDATA resources. A text ends with a NUL.
///
///     encrypted        the key length (32 bits) and 32 bytes that test the password, if the zip is encrypted
///     appTitle, progressCaption, unzipDir, autoParams      each setting that is not empty
///     noInterface      "yes", if that is set
///     autorun          the command to run afterwards; named "autotemp" with that flag or an unzip directory
///     zip              the archive, which `EasyCrypt` may have encrypted as a whole
///
/// Paths are UTF-8. A null argument fails without a message. A failure leaves the target as it was.
class ZipToExe {
public:
    void setAppTitle(const char* text) { m_appTitle = viewOf(text); }
    void setProgressCaption(const char* text) { m_progressCaption = viewOf(text); }
    void setUnzipDir(const char* text) { m_unzipDir = viewOf(text); }
    void setAutoParams(const char* text) { m_autoParams = viewOf(text); }
    void setNoInterface(bool on) { m_noInterface = on; }

    /// An icon that cannot be used leaves the stub its own.
    void setIconFile(const char* path) { m_iconFile = viewOf(path); }

    /// A key length is rounded up to 128 or 192 bits, or else is 256.
    [[nodiscard]] bool createExe(ExeImage& stub, const char* zipPath, const char* exePath, LogBase& log) const;
    [[nodiscard]] bool createAutorunExe(ExeImage& stub, const char* zipPath, const char* command, bool autoTemp,
                                        const char* exePath, LogBase& log) const;
    [[nodiscard]] bool createEncryptedExe(ExeImage& stub, const char* zipPath, std::uint32_t keyLength,
                                          const char* password, const char* exePath, LogBase& log) const;
    [[nodiscard]] bool createEncryptedAutorunExe(ExeImage& stub, const char* zipPath, std::uint32_t keyLength,
                                                 const char* password, const char* command, bool autoTemp,
                                                 const char* exePath, LogBase& log) const;

    /// Gives the stub its resource "encrypted", and the caller the encrypted zip. Nothing on failure.
    static std::optional<platform::TemporaryFile>
    encryptToTemp(ExeImage& stub, const char* zipPath, std::uint32_t keyLength, const char* password, LogBase& log);

private:
    /// What tells the four forms apart.
    struct Form {
        const char* password = nullptr; ///< null for no encryption
        std::uint32_t keyLength = 0;
        const char* command = nullptr; ///< null for none
        bool autoTemp = false;
    };

    bool create(ExeImage& stub, const char* zipPath, const Form& form, const char* exePath, LogBase& log) const;
    void addSettings(ExeImage& stub, const Form& form, LogBase& log) const;

    std::string m_appTitle;
    std::string m_progressCaption;
    std::string m_unzipDir;
    std::string m_autoParams;
    std::string m_iconFile;
    bool m_noInterface = false;
};

} // namespace Zandrel
