/*
 * Carries data through the TLS session in both directions. `complete` drives it: it runs one step
 * of the session, sends what the session has produced, reads from the socket when the step lacks
 * input, and repeats until the step ends. Sending cuts the data into records, and receiving
 * decrypts into the caller's buffer. Input that the session holds and plain bytes that the channel
 * has buffered outlast a call, so the receiving side looks at them before it waits for the socket.
 */
#include "net/socket/ClientCertificates.h"
#include "net/socket/SChannel.h"

#include <algorithm>

namespace Zandrel {

using platform::TlsSession;
using Step = TlsSession::Step;

/// What the operations that send a record log for the same failures.
struct SChannel::SendErrors {
    // These texts serve callers that pass `{}`. `sendAndReceive` gives its own three, in this
    // order.
    const char* tooLarge = "Message is too large for secure send";
    const char* notEncrypted = "Failed to encrypt secure send request";
    const char* notSent = "Failed to send secure";
};

namespace {

// Stays below the limit that `sendRecord` checks, so no piece of `sendAll` is refused for its
// size.
constexpr std::size_t kSendPieceSize = 16'000;
constexpr const char* kReceiveError = "Failed to read SChannel response (3)";

} // namespace

SChannel::Outcome SChannel::complete(const std::function<Step()>& step, LogBase& log) {
    for (;;) {
        const Step result = step();
        if (result == Step::Failed) {
            // The alert that tells the server why is a courtesy.
            LogNull quiet;
            flushSession(quiet);
            return Outcome::ProtocolFailed;
        }
        // Output is sent before the result is looked at. Otherwise a step could be reported as
        // done while its last record still lay in the session, or the peer's answer awaited before
        // the question had left.
        if (!flushSession(log))
            return Outcome::SendFailed;
        if (result == Step::Done)
            return Outcome::Done;
        if (result == Step::Closed)
            return Outcome::SessionEnded;
        // The result is not looked at, since the step is run again either way.
        if (result == Step::NeedsIdentity)
            clientCertificates::useAcceptable(*m_session, log);
        // Only a step that lacks input may wait for the socket; after any other the peer may have
        // nothing to send.
        if (result != Step::NeedsInput)
            continue;
        // A socket that closes here gives `ReceiveFailed`. `SessionEnded` is kept for a step that
        // reports `Closed`.
        if (const ReadStatus status = feedSession(log); status != ReadStatus::Ok)
            return status == ReadStatus::TimedOut ? Outcome::TimedOut : Outcome::ReceiveFailed;
    }
}

ReadStatus SChannel::feedSession(LogBase& log) {
    std::size_t count = 0;
    const ReadStatus status = m_socket.read(m_session->inputRoom(), count, log);
    // Committed even after a failed read, when `count` is still 0 unless bytes came.
    m_session->commitInput(count);
    return status;
}

bool SChannel::flushSession(LogBase& log) {
    for (ByteView bytes = m_session->output(); !bytes.empty(); bytes = m_session->output()) {
        if (!m_socket.sendAll(bytes, log)) {
            // Nothing can follow half a record.
            m_socket.close();
            return false;
        }
        // Bytes are consumed only once they are sent, and the loop then asks for a new view
        // instead of using the old one.
        m_session->consumeOutput(bytes.size());
    }
    return true;
}

bool SChannel::hasSession(LogBase& log) const {
    return m_session || log.fail("Cannot send data, no context exists");
}

bool SChannel::sendAll(ByteView bytes, LogBase& log) {
    // 40,000 bytes go out as records of 16,000, 16,000 and 8,000. A failure stops the loop, but
    // the earlier pieces have already gone.
    for (std::size_t sent = 0; sent < bytes.size(); sent += kSendPieceSize) {
        if (!sendRecord(bytes.subspan(sent, std::min(bytes.size() - sent, kSendPieceSize)), {}, log))
            return false;
    }
    return true;
}

bool SChannel::encryptAndSend(const DataBuffer& message, LogBase& log) {
    return sendRecord(message.view(), {}, log);
}

bool SChannel::sendRecord(ByteView bytes, const SendErrors& errors, LogBase& log) {
    if (!hasSession(log))
        return false;
    if (bytes.size() > TlsSession::kMaxRecordSize)
        return log.fail(errors.tooLarge);
    // An empty message sends no record and succeeds, provided that there is a session.
    const Outcome outcome = bytes.empty() ? Outcome::Done : complete([&] { return m_session->write(bytes); }, log);
    return outcome == Outcome::Done ||
           log.fail(outcome == Outcome::ProtocolFailed ? errors.notEncrypted : errors.notSent);
}

ReadStatus SChannel::receiveInto(ByteSpan buffer, std::size_t& count, LogBase& log) {
    return decrypt(buffer, count, kReceiveError, log);
}

ReadStatus SChannel::decrypt(ByteSpan buffer, std::size_t& count, const char* readError, LogBase& log) {
    if (!hasSession(log))
        return ReadStatus::Failed;
    // Compared after the step only to log that the server renegotiated; the outcome does not
    // depend on it.
    const long renegotiations = m_session->renegotiations();
    const Outcome outcome = complete([&] { return m_session->read(buffer, count); }, log);
    if (m_session->renegotiations() != renegotiations)
        log.logError("Server requested renegotiate.");

    // The default case also covers a failed send, since a read may have to send something for the
    // session.
    switch (outcome) {
    case Outcome::Done: return ReadStatus::Ok;
    case Outcome::SessionEnded: log.logError("End of session has been signalled."); return ReadStatus::Closed;
    case Outcome::ProtocolFailed: reportFailure("Error in DecryptMessage", log); return ReadStatus::Failed;
    default: log.logError(readError);
    }
    // Anybody on the way can close the socket, so without a close notification the stream counts as cut off.
    return outcome == Outcome::TimedOut ? ReadStatus::TimedOut : ReadStatus::Failed;
}

ReadStatus SChannel::receiveArrived(DataBuffer& out, const char* readError, LogBase& log) {
    out.clear();
    // Bytes decrypted earlier come first, to keep the stream in order. If there are any, the loop
    // below does not wait for more.
    out.append(take(buffered().size()));
    ReadStatus status = ReadStatus::Ok;
    // Waits only while `out` is empty. Afterwards it goes on as long as the session can proceed
    // without new input, so an end of session that came right behind the data is reported in the
    // same call.
    while (status == ReadStatus::Ok && (out.empty() || m_session->peek() != Step::NeedsInput)) {
        std::size_t count = 0;
        status = decrypt(out.room(TlsSession::kMaxRecordSize), count, readError, log);
        out.commit(count);
        countReceived(count);
    }
    return status;
}

bool SChannel::receive(DataBuffer& out, bool& sessionEnded, LogBase& log) {
    const ReadStatus status = receiveArrived(out, kReceiveError, log);
    // `out` may hold data even when the session has ended, so callers should use it before they
    // stop.
    sessionEnded = status == ReadStatus::Closed;
    return status == ReadStatus::Ok || sessionEnded;
}

bool SChannel::sendAndReceive(const DataBuffer& request, DataBuffer& response, LogBase& log) {
    const SendErrors errors{"Message is too large", "Failed to encrypt HTTP request", "Failed to send encrypted data"};
    const bool sent = sendRecord(request.view(), errors, log);
    // Cleared only after the request has been sent, so `request` and `response` may be the same
    // buffer.
    response.clear();
    if (!sent || receiveArrived(response, "Failed to read SChannel response (1)", log) != ReadStatus::Ok)
        return false;
    log.logInfo("Message Decrypted!");
    return true;
}

// A readable socket proves nothing, since a server may send session tickets and new keys at any time.
bool SChannel::isQuiet() {
    LogNull quiet;
    // Needs a session. Input is fed until the session has something to tell or the socket has no
    // more. Data, an end of session and a failed read all make the channel not quiet.
    while (m_session->peek() == Step::NeedsInput) {
        if (!m_socket.pollReadable())
            return true;
        if (feedSession(quiet) != ReadStatus::Ok)
            break;
    }
    return false;
}

} // namespace Zandrel
