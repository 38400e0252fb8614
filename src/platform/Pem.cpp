/*
 * Turns PEM text into decoded blocks and back, and picks the wanted blocks out of a file that may
 * hold PEM or bare DER. `readPem` does the splitting, and both functions for file contents filter
 * its blocks, one by label and the other with `holdsCertificate`. `loadFiles` supplies such
 * contents from a directory.
 */
#include "platform/internal/Pem.h"

#include "platform/Directory.h"
#include "platform/FileOperations.h"
#include "platform/Paths.h"
#include "platform/internal/X509Objects.h"

#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace Zandrel::platform {
namespace {

constexpr std::string_view kBeginMarker = "-----BEGIN ";

constexpr std::string_view kOldCertificateLabel = "X509 CERTIFICATE";

// True if the trust data after the certificate rejects at least one purpose, or if the record
// cannot be read. A certificate without a reject list gives a count of -1 and so passes.
bool rejectsAnyPurpose(ByteView certificateAndTrust) {
    const ErrorQueueScope errors;
    const unsigned char* bytes = certificateAndTrust.data();
    const OpenSslPointer<X509, X509_free> native(d2i_X509_AUX(nullptr, &bytes, std::ssize(certificateAndTrust)));
    return !native || sk_ASN1_OBJECT_num(X509_get0_reject_objects(native.get())) > 0;
}

template <class Wanted>
std::vector<PemBlock> wantedBlocksOfFile(std::string_view content, std::string_view label, Wanted wanted) {
    std::vector<PemBlock> blocks = readPem(content).blocks;
    // With no readable block the whole content is taken for DER under the wanted label, and
    // `wanted` is not asked. This is tested before the filter, so that a PEM file with only other
    // kinds of blocks gives an empty list and is not passed off as DER.
    if (blocks.empty())
        return {{std::string(label), std::string(content), content}};
    std::erase_if(blocks, [&](const PemBlock& block) { return !wanted(block); });
    return blocks;
}

/// `text` begins with the block.
std::optional<PemBlock> readBlock(std::string_view text) {
    const BioPointer reader = readerOf(asBytes(text));
    char* label = nullptr;
    char* header = nullptr;
    unsigned char* der = nullptr;
    long size = 0;
    if (!reader || PEM_read_bio(reader.get(), &label, &header, &der, &size) != 1)
        return std::nullopt;
    // The three buffers come from OpenSSL and are owned from here on, so they are freed after the
    // block has copied what it needs.
    const BytesPointer owners[] = {BytesPointer(label), BytesPointer(header), BytesPointer(der)};
    // What the reader has left unread lies after the block, and cutting it off leaves the block's
    // own text.
    text.remove_suffix(contentOf(reader.get()).size());
    return PemBlock{label, std::string(asText({der, static_cast<std::size_t>(size)})), text};
}

} // namespace

PemText readPem(std::string_view text) {
    const ErrorQueueScope errors;
    PemText read;
    for (std::size_t start = text.find(kBeginMarker); start != std::string_view::npos;) {
        // Each piece ends where the next marker begins, so a block without an end cannot swallow
        // its successor. For the last one `next` is npos, and `substr` stops at the end of the
        // text.
        const std::size_t next = text.find(kBeginMarker, start + 1);
        if (auto block = readBlock(text.substr(start, next - start)))
            read.blocks.push_back(std::move(*block));
        else
            read.hasBrokenBlocks = true;
        start = next;
    }
    return read;
}

std::string writePem(const char* label, ByteView der) {
    const BioPointer text(BIO_new(BIO_s_mem()));
    if (!text || PEM_write_bio(text.get(), label, "", der.data(), std::ssize(der)) <= 0)
        throw std::bad_alloc();
    return std::string(contentOf(text.get()));
}

std::vector<PemBlock> blocksOfFile(std::string_view content, std::string_view label) {
    return wantedBlocksOfFile(content, label, [&](const PemBlock& block) { return block.label == label; });
}

bool holdsCertificate(const PemBlock& block) {
    if (block.label == kTrustedCertificateLabel)
        return !rejectsAnyPurpose(asBytes(block.der));
    return block.label == kCertificateLabel || block.label == kOldCertificateLabel;
}

std::vector<PemBlock> certificateBlocksOfFile(std::string_view content) {
    return wantedBlocksOfFile(content, kCertificateLabel, holdsCertificate);
}

std::optional<std::vector<LoadedFile>> loadFiles(const std::string& directory,
                                                 std::initializer_list<std::string_view> patterns) {
    std::vector<LoadedFile> files;
    if (directory.empty())
        return files;
    const auto entries = listDirectory(directory);
    // A missing directory counts as an empty one, while any other failure to list gives nothing.
    // `errno` must be read before another call can change it.
    if (!entries)
        return errno == ENOENT ? std::optional(files) : std::nullopt;
    for (const DirectoryEntry& entry : *entries) {
        const auto matches = [&](std::string_view pattern) { return matchesFilePattern(entry.name, pattern); };
        if (std::ranges::none_of(patterns, matches))
            continue;
        std::string path = joinPath(directory, entry.name);
        // A file that cannot be read is left out, without failing the others.
        if (auto content = readFile(path))
            files.push_back({std::move(path), std::move(*content)});
    }
    return files;
}

} // namespace Zandrel::platform
