#pragma once

#include "crypto/cert/CertificateStore.h"
#include "platform/Clock.h"
#include "support/CertificateMaker.h"
#include "support/LineLog.h"
#include "support/Process.h"

#include <gmock/gmock.h>

namespace Zandrel::test {

class CertificateFixture : public testing::Test {
protected:
    using Hive = platform::Hive;
    using Store = platform::X509Store::Name;

    /// What a getter appends.
    template <class Object, class Getter>
    static std::string textOf(const Object& object, Getter getter) {
        StringBuffer text;
        (object.*getter)(text);
        return text.detachBuffer();
    }

    /// The subject's simple name, or "none".
    static std::string nameOf(const std::unique_ptr<Certificate>& certificate) {
        return certificate ? textOf(*certificate, &Certificate::getSubjectName) : "none";
    }

    static std::string derOf(const MadeCertificate& made) {
        return outputOf({"openssl", "x509", "-in", made.path, "-outform", "DER"});
    }

    /// The SHA-256 fingerprint that openssl gives the certificate of a file.
    static std::string fingerprintOf(const std::string& path) {
        return outputOf({"openssl", "x509", "-in", path, "-noout", "-fingerprint", "-sha256"});
    }

    std::string fingerprintOf(const Certificate& certificate) const {
        const std::string der = m_files.write("fingerprinted.der", asText(certificate.getDer()));
        return outputOf({"openssl", "x509", "-inform", "DER", "-in", der, "-noout", "-fingerprint", "-sha256"});
    }

    /// The certificate with trust settings, as `openssl x509 -trustout` writes it, and under the old label.
    static std::vector<std::string> otherLabelsOf(const MadeCertificate& made) {
        std::string old = readFile(made.path);
        for (const char* marker : {"BEGIN ", "END "})
            old.insert(old.find(marker) + std::string_view(marker).size(), "X509 ");
        return {outputOf({"openssl", "x509", "-in", made.path, "-trustout", "-addtrust", "serverAuth"}), old};
    }

    /// A time at which certificates that were made for one day have expired, and the others have not.
    static std::int64_t inTwoDays() { return platform::Clock::now().unixSeconds() + 2 * 24 * 60 * 60; }

    CertificateMaker m_maker;
    const TempDirectory& m_files = m_maker.directory();
    LineLog m_log;
};

} // namespace Zandrel::test
