/*
 * Decodes the source into a block of UTF-16 units and encodes that block into the output, in turns
 * until the input is used up. Both codecs stop at what they cannot convert; the error handlers
 * then note the loss, act on the policy, and the loop resumes behind the offending part. What is
 * pending is encoded before a decoding error writes, which keeps the output in text order.
 */
#include "charset/Transcoder.h"

#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "charset/EncodingConvert.h"
#include "charset/EncodingGb18030.h"
#include "charset/EncodingUtf16.h"
#include "charset/EncodingUtf8.h"
#include "charset/Utf16.h"

#include <algorithm>

namespace Zandrel {
namespace {

constexpr EncodingUtf8 kUtf8Codec;
constexpr EncodingUtf16 kUtf16Codec;
constexpr EncodingGb18030 kGb18030Codec;

// The result may refer to `table` itself, so it must not outlive it.
const EncodingBase& codecOf(int codePage, const EncodingTable& table) {
    switch (codePage) {
    case codepage::kUtf8: return kUtf8Codec;
    case codepage::kUtf16Le: return kUtf16Codec;
    case codepage::kGb18030: return kGb18030Codec;
    default: return table;
    }
}

/// Appends `units` up to the first that `codec` cannot encode, and gives how many that were.
std::size_t appendEncoded(const EncodingBase& codec, std::u16string_view units, DataBuffer& out) {
    // Room is claimed for the worst case, and only what was written is committed.
    const auto encoded = codec.encode(units, out.room(units.size() * codec.maxBytesPerUnit()).data());
    out.commit(encoded.written);
    return encoded.read;
}

void appendHexReference(ByteView bytes, DataBuffer& out) {
    StringBuffer reference("&#x");
    DataBuffer(bytes).toHexString(reference);
    out.append(reference.view());
    out.appendChar(';');
}

} // namespace

// Names the same three pages as codecOf; a page that gets a codec of its own there must be added
// here too.
bool Transcoder::supports(int codePage) {
    return codePage == codepage::kUtf8 || codePage == codepage::kUtf16Le || codePage == codepage::kGb18030 ||
           EncodingTable::supports(codePage);
}

Transcoder::Transcoder(int fromCodePage, int toCodePage, const ErrorPolicy& policy, DataBuffer& out)
    : m_fromCodePage(fromCodePage), m_toCodePage(toCodePage), m_fromTable(fromCodePage), m_toTable(toCodePage),
      m_policy(policy), m_out(out) {}

Transcoder::Losses Transcoder::run(ByteView bytes) {
    const EncodingBase& source = codecOf(m_fromCodePage, m_fromTable);
    while (!bytes.empty()) {
        if (m_pendingCount >= kBlockSize / 2)
            encodeWholeCharacters();

        // Fewer than 1024 units are pending at this point, so the limit is at least 1024 unless
        // less input is left. One unit of the block stays free beyond the limit.
        const std::size_t limit = std::min(bytes.size(), kBlockSize - m_pendingCount - 1);
        const auto decoded = source.decode(bytes, limit, &m_pending[m_pendingCount]);
        m_pendingCount += decoded.written;
        // When good text comes before a bad character, this turn takes the good text; the next one
        // reads nothing and goes to onDecodeError. The units are counted before that call, because
        // it may empty the block.
        bytes = bytes.subspan(decoded.read > 0 ? decoded.read : onDecodeError(bytes));
    }
    encodePending();
    return m_losses;
}

/// A high surrogate at the end of the block waits for its partner.
void Transcoder::encodeWholeCharacters() {
    // Needs at least one pending unit, which the caller's threshold ensures.
    const char16_t last = m_pending[m_pendingCount - 1];
    const bool waits = utf16::isHighSurrogate(last);
    if (waits)
        --m_pendingCount;
    encodePending();
    // encodePending has reset the count, so the surrogate moves to the front. Of 1500 units ending
    // in 0xD83D, 1499 are encoded and 0xD83D becomes unit 0, with its partner decoded into unit 1.
    if (waits)
        m_pending[m_pendingCount++] = last;
}

void Transcoder::encodePending() {
    const EncodingBase& target = codecOf(m_toCodePage, m_toTable);
    for (std::u16string_view units(m_pending.data(), m_pendingCount); !units.empty();) {
        units.remove_prefix(appendEncoded(target, units, m_out));
        if (units.empty())
            break;
        const std::size_t length = utf16::characterLength(units);
        // A character is reported and skipped whole, so that one surrogate pair causes one
        // replacement and not two. The handler leaves the block alone, so `units` stays valid.
        onEncodeError(units.substr(0, length));
        units.remove_prefix(length);
    }
    m_pendingCount = 0;
}

std::size_t Transcoder::onDecodeError(ByteView bytes) {
    m_losses.undecodable = true;

    // The odd last byte of UTF-16 is no character, so nothing takes its place.
    if (m_policy.action == ErrorAction::Drop || m_fromCodePage == codepage::kUtf16Le)
        return 1;

    // The text decoded before the error must reach the output ahead of its replacement.
    encodePending();
    const ByteView offending = bytes.first(codecOf(m_fromCodePage, m_fromTable).invalidLength(bytes));
    if (m_policy.action == ErrorAction::AltCodePage)
        retry(m_fromCodePage, offending);
    else
        writeReplacement(offending);
    return offending.size();
}

void Transcoder::onEncodeError(std::u16string_view character) {
    m_losses.unencodable = true;
    if (m_policy.action == ErrorAction::Drop)
        return;

    DataBuffer offending;
    if (m_policy.action == ErrorAction::AltCodePage) {
        // The character exists only as UTF-16 by now, so the retry starts from that and not from
        // the source page.
        offending.appendUtf16(character);
        retry(codepage::kUtf16Le, offending.view());
    } else {
        // Turned back into the source encoding, so that passing through or a hex reference shows
        // the bytes of the source page. If that page cannot encode it either, nothing is left to
        // show.
        appendEncoded(codecOf(m_fromCodePage, m_fromTable), character, offending);
        writeReplacement(offending.view());
    }
}

void Transcoder::writeReplacement(ByteView offending) {
    if (m_policy.action == ErrorAction::Substitute)
        m_out.append(m_policy.substitute);
    else if (m_policy.action == ErrorAction::PassThrough)
        m_out.append(offending);
    else if (m_policy.action == ErrorAction::HexReference && !offending.empty())
        appendHexReference(offending, m_out);
}

// Without an alternative page the target stays the same. The policy is not handed on, so it is not
// applied again to what fails here.
void Transcoder::retry(int fromCodePage, ByteView offending) {
    const int toCodePage = m_policy.altCodePage != codepage::kNone ? m_policy.altCodePage : m_toCodePage;
    EncodingConvert().convert(fromCodePage, toCodePage, offending, m_out);
}

} // namespace Zandrel
