#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace Zandrel::lzw {

/// Tells whether a stream of 9-bit codes might be the work of a common writer that, told to keep to 9 bits, fills its
/// dictionary one code further than 9 bits can count and writes that code, 512, all the same. Its low bits then read
/// as 0, or as 1 when the code before was 512 too, and its tenth bit is added to the code after it, which hides it
/// whenever that code is odd. Such a stream also stands for other data, which that writer turns into the very same
/// bytes, so it cannot be expanded safely.
///
/// The watch follows every reading of the codes that the writer could have made: a code of 0 may be 512, and after a
/// 512 an odd code may be the even one before it. A reading is dropped where the writer would have matched a longer
/// string than it wrote. Where the writer clears its dictionary is not followed, so a reading that reaches a clearing
/// code counts as possible, and so does one in which a 512 made a clearing code odd.
class WideCodeWatch {
public:
    explicit WideCodeWatch(bool blockMode);

    /// Each string that the dictionary gets: `byte` after the string of `prefix`.
    void learn(unsigned code, unsigned prefix, std::uint8_t byte);

    /// Each code, after `previous`, that is read once the dictionary is full.
    void read(unsigned previous, unsigned code);

    /// The dictionary is emptied: a reading that hid a 512 before it is possible.
    void clear();

    /// Once the stream has ended. A last code of 512 carries its tenth bit into the padding, so the bit after the
    /// last code is set, or lies past the last byte.
    bool mayHideACode(bool bitAfterCodesMayBeSet) const;

private:
    static constexpr unsigned kWideCode = 512;
    static constexpr unsigned kMaxReadings = 3; ///< a code can be itself, the even code before it, or 512

    struct Reading {
        unsigned code;  ///< what the writer meant
        bool hidesWide; ///< a 512 came before it, or is it
    };

    void begin(unsigned previous, unsigned code);
    void step(unsigned code);
    void follow(const Reading& from, unsigned code, std::array<Reading, kMaxReadings>& to, unsigned& count);
    bool wouldMatchLonger(unsigned code, std::uint8_t byte) const;
    bool anyHidesWide(bool endsWide) const;

    std::uint8_t firstByte(unsigned code) const;

    bool m_blockMode;
    std::bitset<kWideCode * 256> m_known;             ///< (code << 8 | byte) of the dictionary's strings
    std::array<std::uint8_t, kWideCode> m_firstBytes; ///< of the strings of codes 256 and up
    bool m_full = false;
    bool m_defining = false;   ///< the first code read with a full dictionary, when 512 is being made
    unsigned m_widePrefix = 0; ///< 512 is the string of this code and one byte more
    int m_wideByte = -1;       ///< that byte, unless it is unknown
    std::array<Reading, kMaxReadings> m_readings{};
    unsigned m_count = 0;
    bool m_explained = false;
};

} // namespace Zandrel::lzw
