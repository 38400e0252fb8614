/*
 * Turns the draft of an entry into a local record on the output, and keeps what its central record
 * will need. The name is brought into its stored form first. Then come a placeholder header, the
 * name, the extra field and the data, and at last the real header over the placeholder, since
 * checksum and sizes are known only then. One set of encoding decisions and totals shapes both
 * headers. The central record is written later from the cache and a comment, without the draft.
 */
#include "zip/entry/RecordWriter.h"

#include "base/LogBase.h"
#include "charset/CodePages.h"
#include "compress/pipeline/ZipPipeline.h"
#include "zip/format/ZipNames.h"
#include "zip/format/ZipOutput.h"

namespace Zandrel {
namespace {

using Content = EntryDraft::Content;

/// How one entry is compressed and encrypted, as its headers say it.
struct Encoding {
    Encoding(const EntryDraft& draft, const ZipCryptParams& crypt);

    std::uint16_t method;
    bool traditional;
    std::optional<WinZipAesField> aesField;
    std::string localExtra;
};

Encoding::Encoding(const EntryDraft& draft, const ZipCryptParams& crypt)
    : method(draft.content == Content::Data ? draft.method : zipFormat::kStored),
      traditional(draft.content == Content::Data && crypt.usesTraditionalCipher()) {
    // A directory leaves before an AES field can be set, so `writeData` never runs the pipeline
    // for one. An empty file under WinZip AES does get the field, and with it some data.
    if (draft.content == Content::Directory)
        return;
    if (crypt.usesWinZipAes()) {
        // The AES field keeps the real compression method, because `describe` puts the WinZip AES
        // marker in its place in both headers.
        aesField = WinZipAesField{.keyLength = crypt.keyLength, .method = method};
        localExtra = asText(aesField->toBytes());
    } else if (crypt.usesWholeDataMode() && draft.marksWholeDataMode) {
        localExtra = asText(WholeDataRecord{crypt.encryptionMode, crypt.keyLength}.toBytes());
    }
}

/// A reader gives up on the whole archive when one name is empty, and a shortened name may be another entry's.
std::optional<zipNames::StoredTexts> storedTextsOf(const std::string& name, std::string_view comment, int codePage,
                                                   LogBase& log) {
    // The comment takes part only in the choice of the code page, which must suit both texts. It
    // is encoded again when the central record is written.
    auto stored = zipNames::encodeEntry(name, comment, codePage);
    if (!stored)
        log.logError("Entry name or comment is not UTF-8");
    else if (stored->name.empty())
        log.logError("Entry name is empty");
    else if (stored->name.size() > zipFormat::kMaxTextSize)
        log.logError("Entry name is longer than 65535 bytes");
    else
        return stored;
    return std::nullopt;
}

/// WinZip AES gives even an empty entry a salt and an authentication code.
std::optional<RecordWriter::Totals> transferNothing(ZipPipeline& pipeline, LogBase& log) {
    std::uint32_t crc = 0;
    // The empty source still has to run through the pipeline, which writes the encryption's own
    // bytes to the output. The totals stay zero, since they describe the plain data, while the
    // compressed size is measured from the output.
    pipeline.borrowSourceData({});
    return pipeline.run(crc, log) ? std::optional(RecordWriter::Totals{}) : std::nullopt;
}

std::optional<RecordWriter::Totals> writeData(const RecordWriter& writer, const EntryDraft& draft,
                                              const Encoding& encoding, const RecordWriter::Transfer& transfer) {
    if (draft.content != Content::Data && !encoding.aesField)
        return RecordWriter::Totals{};

    ZipPipeline pipeline;
    pipeline.copyFrom(writer.crypt);
    pipeline.setDeflate(encoding.method != zipFormat::kStored);
    pipeline.setCompressionLevel(draft.level);
    pipeline.setOutput(&writer.out);
    pipeline.setProgressMonitor(writer.monitor);
    pipeline.setTempDir(writer.tempDir);
    return draft.content == Content::Data ? transfer(pipeline) : transferNothing(pipeline, writer.log);
}

/// Fills the fields that the two headers share.
template <class Header>
void describe(Header& header, const Encoding& encoding, std::uint32_t crc, std::uint64_t compressedSize,
              const zipNames::StoredTexts& texts) {
    header.signature = Header::kSignature;
    // The flags are added to those that the draft brought. With the traditional cipher the entry
    // counts as encrypted only if its data took up bytes; the whole-data mode does not set the
    // flag here.
    if (encoding.aesField || (encoding.traditional && compressedSize > 0))
        header.flags |= zipFormat::kEncryptedFlag;
    if (texts.flagUtf8)
        header.flags |= zipFormat::kUtf8Flag;
    header.method = encoding.aesField ? zipFormat::kWinZipAes : encoding.method;
    header.crc = crc;
    header.compressedSize = static_cast<std::uint32_t>(compressedSize);
    header.nameSize = static_cast<std::uint16_t>(texts.name.size());
}

std::optional<ZipEntryCache> writeLocalRecord(const RecordWriter& writer, const EntryDraft& draft,
                                              zipNames::StoredTexts texts, const RecordWriter::Transfer& transfer) {
    ZipOutput& out = writer.out;
    const Encoding encoding(draft, writer.crypt);
    const std::uint64_t headerOffset = out.tell();
    // The default header only holds the place. Its bytes are replaced below, which works because
    // the header has a fixed size and the name and extra field behind it are already final.
    if (!out.writeAll(ZipLocalHeader().toBytes()) || !out.writeAll(asBytes(texts.name)) ||
        !out.writeAll(asBytes(encoding.localExtra)))
        return std::nullopt;

    const std::uint64_t dataOffset = out.tell();
    const auto totals = writeData(writer, draft, encoding, transfer);
    if (!totals || !out.requireFits(std::max(totals->localSize, totals->centralSize)))
        return std::nullopt;
    // Measured on the output, so it includes whatever the encryption adds. With the header at 100,
    // a name of 5 bytes and no extra field, the data start at 100 + 30 + 5 = 135; an end at 335
    // gives 200.
    const std::uint64_t compressedSize = out.tell() - dataOffset;

    ZipLocalHeader local = draft.local;
    describe(local, encoding, totals->crc, compressedSize, texts);
    local.uncompressedSize = static_cast<std::uint32_t>(totals->localSize);
    local.extraSize = static_cast<std::uint16_t>(encoding.localExtra.size());
    if (!out.overwrite(headerOffset, local.toBytes()))
        return std::nullopt;

    ZipCentralRecord central = draft.central;
    describe(central, encoding, totals->crc, compressedSize, texts);
    // Only the high byte, which names the system, is exchanged; the version in the low byte stays,
    // so a 0x14 there is still 0x14 afterwards.
    if (texts.flagUtf8 && (central.versionMadeBy & zipFormat::kMadeOnMask) == zipFormat::kMadeOnFat)
        central.versionMadeBy = zipFormat::kMadeOnNtfs | (central.versionMadeBy & 0xFF);
    central.uncompressedSize = static_cast<std::uint32_t>(totals->centralSize);
    // Must agree with what `writeCentralRecord` writes, which is the AES field or nothing. A
    // `WholeDataRecord` stands in the local record alone.
    central.extraSize = encoding.aesField ? WinZipAesField::kSize : 0;
    central.localHeaderOffset = static_cast<std::uint32_t>(headerOffset);
    // The name may be moved out only here, after both calls of `describe` have read its size.
    return ZipEntryCache{central, std::move(texts.name), texts.codePage, encoding.aesField};
}

} // namespace

bool ZipEntryCache::writeCentralRecord(ZipOutput& out, std::string_view comment, LogBase& log) const {
    // One flag in the header covers name and comment alike, so the comment has to follow the code
    // page that the name was stored in.
    const auto stored = zipNames::encode(comment, textCodePage);
    if (!stored)
        return log.fail("Entry comment has characters that the code page of its name lacks");
    ZipCentralRecord complete = record;
    // A comment of 65536 bytes would become 0 here, but the check below refuses it before anything
    // is written.
    complete.commentSize = static_cast<std::uint16_t>(stored->size());
    return checkZipComment(*stored, log) && out.writeAll(complete.toBytes()) && out.writeAll(asBytes(storedName)) &&
           (!aesField || out.writeAll(aesField->toBytes())) && out.writeAll(asBytes(*stored));
}

EntryDraft EntryDraft::ofNewEntry(std::string name, Content content, platform::DosDateTime modified,
                                  std::uint32_t attributes) {
    EntryDraft draft;
    draft.name = std::move(name);
    draft.content = content;
    // Both headers start from the same version and time, so that they agree. The flags, sizes and
    // offset are left for the writer to fill in.
    draft.local.versionNeeded = draft.central.versionNeeded =
        content == Content::Directory ? zipFormat::kVersionForDirectories : zipFormat::kVersionForFiles;
    draft.local.modified = draft.central.modified = modified;
    draft.central.externalAttributes = attributes;
    return draft;
}

std::optional<ZipEntryCache> RecordWriter::write(const EntryDraft& draft, const Transfer& transfer) const {
    auto texts = storedTextsOf(draft.name, comment, draft.keepsUtf8 ? codepage::kUtf8 : codePage, log);
    if (!texts)
        return std::nullopt;
    // Taken after the texts are accepted, since a refused name has written nothing that would have
    // to be cut back.
    const std::uint64_t start = out.tell();
    auto cache = writeLocalRecord(*this, draft, std::move(*texts), transfer);
    // Removes the placeholder header and any data behind it, so that the next entry starts where
    // this one did.
    if (!cache)
        out.cutBack(start);
    return cache;
}

bool checkZipComment(std::string_view comment, LogBase& log) {
    return comment.size() <= zipFormat::kMaxTextSize || log.fail("Comment is longer than 65535 bytes");
}

} // namespace Zandrel
