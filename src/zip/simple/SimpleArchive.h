#pragma once

#include "base/HashMap.h"
#include "base/StringBuffer.h"
#include "crypto/cipher/Rijndael2.h"
#include "platform/TimeRecords.h"

namespace Zandrel {

class DataSource;
class Output;

namespace platform {
class File;
}

/// Hears how far the extraction of a simple archive has come.
class SaProgress {
public:
    virtual ~SaProgress() = default;

    /// The bytes read and produced since the last call. The fields of a record count for both.
    virtual void progress(std::uint32_t /*archiveBytes*/, std::uint32_t /*outputBytes*/) {}
};

/// A stream of files and directories that is appended to a program, which finds it again in its own file.
///
///     signature   two words of 32 bits
///     header      version (32 bits), whether it is encrypted (8), code of the key length (8)
///     properties  names and values, each after its length (16); then a length of 0
///     check       if it is encrypted: a length (8) and the encrypted check text
///     records     marker (32), type (8), length (16) and name, time (64), attributes (32); for a file then chunks,
///                 each after a word (32) with its length, and a word of 0
///     end         the marker, and type 0
///
/// Numbers are little-endian. A chunk is stored or in `ZandrelBzip2`'s form. Each name and each chunk is encrypted by
/// itself, with AES in CBC from a zero vector; nothing is authenticated.
///
/// Call the operations of the writer or of the reader in that order. They log nothing, and fail without their stream.
class SimpleArchive {
public:
    bool isEncrypted() const { return m_encrypted; }

    /// In bits; 128, 192 or 256 once a header has been written or read.
    std::uint32_t getKeyLength() const { return m_keyLength; }

    // Writing: "SimpleArchiveWriting.cpp". Paths and names are UTF-8.

    /// Borrowed, and may be null.
    void setOutput(Output* output);

    /// Trims the password.
    void setEncryption(bool encrypted, std::uint32_t keyLength, const char* password);

    [[nodiscard]] bool writeSignature();

    /// False, with nothing written, for encryption without a password.
    [[nodiscard]] bool writeHeader();

    [[nodiscard]] bool writeProperty(const char* name, const char* value);
    [[nodiscard]] bool writePropertiesEnd();

    /// Writes nothing unless the archive is encrypted.
    [[nodiscard]] bool writePasswordCheck();

    /// These refuse a name that is empty or too long for its field. Data whose name says that it is packed already
    /// (.zip, .gz, .gif, .jpg) is stored. The forms ending in "Now" use the present time and ordinary attributes.
    [[nodiscard]] bool addDirectory(const char* name, FILETIME time, std::uint32_t attributes);
    [[nodiscard]] bool addData(const char* name, ByteView data, FILETIME time, std::uint32_t attributes);
    [[nodiscard]] bool addDirectoryNow(const char* name);
    [[nodiscard]] bool addDataNow(const char* name, ByteView data);

    /// Adds the file or the directory at `path`, but nothing below it.
    [[nodiscard]] bool addFile(const char* path, const char* name);

    [[nodiscard]] bool writeEnd();

    /// Whether a failure has left part of a record in the output. Nothing more can be written then.
    bool isSpoiled() const { return m_spoiled; }

    // Reading: "SimpleArchiveReading.cpp"

    /// Borrowed, and may be null.
    void setSource(DataSource* source) { m_source = source; }

    /// Does not trim the password.
    void setPassword(const char* password) { m_password.setString(viewOf(password)); }

    [[nodiscard]] bool findSignature();
    [[nodiscard]] bool readHeader();

    /// Stops, with true, after 200 of them.
    [[nodiscard]] bool readProperties();

    /// Replaces the content of `out`. False when there is no such property.
    bool getProperty(const char* name, StringBuffer& out) const;

    /// False too for an archive that is not encrypted.
    [[nodiscard]] bool verifyPassword();

    /// Extracts one record below the current directory; `atEnd` is false only when another may follow.
    /// False for damaged data, a failed write, and a name that is absolute or has a ".." part. A file keeps what had
    /// been written. `progress` may be null.
    [[nodiscard]] bool extractNext(bool& atEnd, SaProgress* progress);

private:
    enum class RecordType : std::uint8_t { End = 0, Directory = 1, File = 2 };

    struct Record;

    static constexpr std::uint32_t kRecordMarker = 0x6D27E59B;

    /// Set in the word of a chunk that is not compressed.
    static constexpr std::uint32_t kStoredChunk = 0x8000'0000;

    /// By their code in the header.
    static constexpr std::array<std::uint32_t, 3> kKeyLengths{128, 192, 256};

    void setUpCipher();

    bool write(ByteView bytes);
    template <class... Field>
    bool writeFields(Field... fields);
    DataBuffer sealed(DataBuffer plain);
    bool writeRecordStart(RecordType type, const char* name, FILETIME time, std::uint32_t attributes);
    bool writeChunks(DataSource& source, bool compress);

    template <class... Field>
    bool readFields(Field&... fields);
    bool readBytes(std::size_t size, DataBuffer& out);
    bool readSealed(std::size_t size, DataBuffer& out);
    bool readRecord(Record& record);
    bool extractFile(const Record& record, SaProgress& progress);
    bool copyChunks(platform::File& file, std::uint32_t fieldBytes, SaProgress& progress);

    Rijndael2 m_cipher;
    bool m_encrypted = false;
    std::uint32_t m_keyLength = kKeyLengths.front();
    StringBuffer m_password;

    Output* m_output = nullptr;
    bool m_spoiled = false;

    DataSource* m_source = nullptr;
    HashMap<StringBuffer> m_properties{400};
};

} // namespace Zandrel
