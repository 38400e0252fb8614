#pragma once

#include "crypto/cipher/AesCtrFileCrypt.h"

namespace Zandrel {

class LogBase;
class Output;

/// Writes the data area of one WinZip AES entry from pieces that are pushed to it: `begin`, any number of `write`,
/// then `finish`. After a failure, which is logged, the area is incomplete and the writer must be dropped.
class WinZipAesWriter {
public:
    /// The most that one write to the output carries.
    static constexpr std::size_t kPieceSize = 8096;

    WinZipAesWriter(Output& out, LogBase& log) : m_out(out), m_log(log) {}

    /// Writes a new salt from the system's random source, and the password's verifier.
    [[nodiscard]] bool begin(ByteView password, int keyMode);

    [[nodiscard]] bool write(ByteView plain);

    /// Writes the authentication code.
    [[nodiscard]] bool finish();

private:
    bool emit(ByteView bytes);

    Output& m_out;
    LogBase& m_log;
    AesCtrFileCrypt m_crypt;
};

} // namespace Zandrel
