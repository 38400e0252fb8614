#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Zandrel {

/// Builds ISO 2022 text, in which a sequence of control bytes announces each change between one-byte and two-byte
/// characters. The text starts and ends in the one-byte state.
class ShiftingWriter {
public:
    /// Borrows both sequences.
    ShiftingWriter(std::string_view toDoubleByte, std::string_view toSingleByte)
        : m_toDoubleByte(toDoubleByte), m_toSingleByte(toSingleByte) {}

    void writeSingle(std::uint8_t byte) {
        shift(false);
        writeRaw(byte);
    }

    void writeDouble(std::uint8_t first, std::uint8_t second) {
        shift(true);
        writeRaw(first);
        writeRaw(second);
    }

    /// Leaves the state as it is.
    void writeRaw(std::uint8_t byte) { m_text += static_cast<char>(byte); }

    /// The whole text, which the writer owns.
    std::string_view finish() {
        shift(false);
        return m_text;
    }

private:
    void shift(bool doubleByte) {
        if (doubleByte != m_doubleByte)
            m_text += doubleByte ? m_toDoubleByte : m_toSingleByte;
        m_doubleByte = doubleByte;
    }

    std::string_view m_toDoubleByte;
    std::string_view m_toSingleByte;
    std::string m_text;
    bool m_doubleByte = false;
};

} // namespace Zandrel
