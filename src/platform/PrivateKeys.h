#pragma once

#include "platform/X509Certificate.h"

#include <optional>
#include <string>
#include <vector>

/// The user's private keys: PKCS#8 files without a password, in PEM or DER and under any name, in one folder. A key
/// belongs to every certificate that bears its public half, wherever that certificate came from.
namespace Zandrel::platform {

/// "private-keys" under the user's root of the registry; empty when there is none. The library never writes to it.
std::string privateKeyFolder();

/// The certificate's private key, as PKCS#8 in DER.
std::optional<std::vector<std::uint8_t>> findPrivateKey(const X509Certificate& certificate);

bool hasPrivateKey(const X509Certificate& certificate);

/// Whether the private key is there and of a kind that can decrypt: RSA, or on an elliptic curve.
bool hasKeyExchangeKey(const X509Certificate& certificate);

} // namespace Zandrel::platform
