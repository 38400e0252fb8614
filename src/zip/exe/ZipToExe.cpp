#include "zip/exe/ZipToExe.h"

#include "base/LittleEndianFields.h"
#include "crypto/EasyCrypt.h"
#include "foundation/FileSys.h"
#include "foundation/SystemFailure.h"
#include "platform/Paths.h"
#include "zip/exe/ExeImage.h"
#include "zip/format/AgreedValues.h"

#include <tuple>

namespace Zandrel {
namespace {

constexpr const char* kZipResource = "zip";
constexpr int kVerifierKeyLength = 256;
constexpr std::size_t kVerifierSize = 32;

constexpr std::uint32_t roundedKeyLength(std::uint32_t bits) {
    return bits <= 128 ? 128 : bits <= 192 ? 192 : 256;
}

bool addKeyRecord(ExeImage& stub, std::uint32_t keyLength, const char* password, LogBase& log) {
    DataBuffer verifier;
    if (!EasyCrypt::encryptBytes(EasyCrypt::Algorithm::Aes, kVerifierKeyLength, password,
                                 asBytes(agreed::kSelfExtractorCheckText), verifier))
        return false;
    DataBuffer record;
    appendLittle(record, keyLength);
    record.append(verifier.view().first(kVerifierSize));
    return stub.addResourceFromMemory("encrypted", record.view(), log);
}

/// A stub that cannot take the text cannot take the zip either, which is where that is noticed.
void addText(ExeImage& stub, const char* name, const std::string& text, LogBase& log) {
    std::ignore = stub.addResourceFromMemory(name, asBytes({text.c_str(), text.size() + 1}), log);
}

} // namespace

bool ZipToExe::createExe(ExeImage& stub, const char* zipPath, const char* exePath, LogBase& log) const {
    return create(stub, zipPath, {}, exePath, log);
}

bool ZipToExe::createAutorunExe(ExeImage& stub, const char* zipPath, const char* command, bool autoTemp,
                                const char* exePath, LogBase& log) const {
    return command && create(stub, zipPath, {.command = command, .autoTemp = autoTemp}, exePath, log);
}

bool ZipToExe::createEncryptedExe(ExeImage& stub, const char* zipPath, std::uint32_t keyLength, const char* password,
                                  const char* exePath, LogBase& log) const {
    return password && create(stub, zipPath, {.password = password, .keyLength = keyLength}, exePath, log);
}

bool ZipToExe::createEncryptedAutorunExe(ExeImage& stub, const char* zipPath, std::uint32_t keyLength,
                                         const char* password, const char* command, bool autoTemp, const char* exePath,
                                         LogBase& log) const {
    return password && command && create(stub, zipPath, {password, keyLength, command, autoTemp}, exePath, log);
}

std::optional<platform::TemporaryFile> ZipToExe::encryptToTemp(ExeImage& stub, const char* zipPath,
                                                               std::uint32_t keyLength, const char* password,
                                                               LogBase& log) {
    if (!zipPath || !password) {
        log.logError(zipPath ? "No Zip password in Zip2Exe/encrypt-to-temp"
                             : "No Zip filename in Zip2Exe/encrypt-to-temp");
        return std::nullopt;
    }
    const std::uint32_t bits = roundedKeyLength(keyLength);
    if (!addKeyRecord(stub, bits, password, log))
        return std::nullopt;

    auto encrypted = platform::TemporaryFile::create(platform::temporaryDirectory(), "znenc");
    if (!encrypted)
        failWithSystemError(log);
    else if (!EasyCrypt::encryptFile(EasyCrypt::Algorithm::Aes, static_cast<int>(bits), password, zipPath,
                                     encrypted->path().c_str(), log))
        encrypted.reset();
    return encrypted;
}

bool ZipToExe::create(ExeImage& stub, const char* zipPath, const Form& form, const char* exePath, LogBase& log) const {
    if (!zipPath || !exePath || !FileSys::fileExistsUtf8(zipPath, log))
        return false;
    const auto encrypted =
        form.password ? encryptToTemp(stub, zipPath, form.keyLength, form.password, log) : std::nullopt;
    if (form.password && !encrypted)
        return false;

    stub.removeNamedResource(kZipResource);
    addSettings(stub, form, log);
    if (!stub.addResourceFromFile(kZipResource, encrypted ? encrypted->path().c_str() : zipPath, log))
        return false;
    if (!m_iconFile.empty())
        std::ignore = stub.replaceIcon(m_iconFile.c_str());
    return stub.write(exePath, nullptr, log);
}

/// The command comes first in a plain self-extractor, and last in an encrypted one.
void ZipToExe::addSettings(ExeImage& stub, const Form& form, LogBase& log) const {
    const char* commandName = form.autoTemp || !m_unzipDir.empty() ? "autotemp" : "autorun";
    const std::pair<const char*, std::string> settings[] = {
        {"appTitle", m_appTitle},     {"progressCaption", m_progressCaption},      {"unzipDir", m_unzipDir},
        {"autoParams", m_autoParams}, {"noInterface", m_noInterface ? "yes" : ""},
    };

    if (form.command && !form.password)
        addText(stub, commandName, form.command, log);
    for (const auto& [name, text] : settings) {
        if (!text.empty())
            addText(stub, name, text, log);
    }
    if (form.command && form.password)
        addText(stub, commandName, form.command, log);
}

} // namespace Zandrel
