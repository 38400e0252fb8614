#include "base/Md5.h"
#include "crypto/ClsAesInterop.h"
#include "crypto/digest/Hashing.h"
#include "crypto/digest/Haval.h"
#include "crypto/digest/ShaContext.h"

#include <tuple>

namespace Zandrel {

void ClsAesInterop::Sha1(const DataBuffer& in, DataBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "Sha1");
    std::ignore = Hashing::sha1(in, out, m_log);
}

void ClsAesInterop::Md2(const DataBuffer& in, DataBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "Md2");
    std::ignore = Hashing::md2(in, out, m_log);
}

void ClsAesInterop::Md5(const DataBuffer& in, DataBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "Md5");
    out.setData(Md5::of(in.view()));
}

void ClsAesInterop::Sha256(const DataBuffer& in, DataBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "Sha256");
    zsha_sha256(in, out);
}

void ClsAesInterop::Sha384(const DataBuffer& in, DataBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "Sha384");
    zsha_sha384(in, out);
}

void ClsAesInterop::Sha512(const DataBuffer& in, DataBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "Sha512");
    zsha_sha512(in, out);
}

void ClsAesInterop::HavalHash(const DataBuffer& in, int bits, DataBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "HavalHash");
    Haval haval;
    haval.setOutputBits(bits);
    haval.digestBuffer(in.view(), out);
}

} // namespace Zandrel
