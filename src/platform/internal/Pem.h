#pragma once

#include "platform/Bytes.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel::platform {

constexpr const char* kCertificateLabel = "CERTIFICATE";
/// What `openssl x509 -trustout` writes, and some trust bundles hold: the certificate, then its trust settings.
constexpr std::string_view kTrustedCertificateLabel = "TRUSTED CERTIFICATE";

struct PemBlock {
    std::string label;
    std::string der;
    std::string_view text; ///< from its first marker through the line of its last
};

struct PemText {
    std::vector<PemBlock> blocks;
    bool hasBrokenBlocks = false;
};

/// Text between the blocks is passed over.
PemText readPem(std::string_view text);

std::string writePem(const char* label, ByteView der);

/// The blocks that bear `label` in the content of a file. Content without any block is taken for one, in DER.
std::vector<PemBlock> blocksOfFile(std::string_view content, std::string_view label);

/// Whether a block holds a certificate to be read: under `kCertificateLabel`, under the older label of the same, or
/// under the label of a certificate followed by trust settings. Those settings are not read, so a certificate whose
/// settings reject a purpose is not taken, which would trust it for that purpose.
bool holdsCertificate(const PemBlock& block);

/// The blocks of a file that hold certificates, as `holdsCertificate` says. Content without any block is taken for
/// one, in DER.
std::vector<PemBlock> certificateBlocksOfFile(std::string_view content);

struct LoadedFile {
    std::string path;
    std::string content;
};

/// The readable files of `directory` that match one of `patterns`. Nothing when the directory exists but cannot be
/// read.
std::optional<std::vector<LoadedFile>> loadFiles(const std::string& directory,
                                                 std::initializer_list<std::string_view> patterns);

} // namespace Zandrel::platform
