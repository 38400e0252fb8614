/*
 * Gives OpenSSL's message and digest objects owning pointers, and builds results that carry an
 * error and empty content.
 */
#pragma once

#include "platform/CmsMessage.h"
#include "platform/internal/X509Objects.h"

#include <openssl/cms.h>

namespace Zandrel::platform {

using CmsPointer = OpenSslPointer<CMS_ContentInfo, CMS_ContentInfo_free>;
using DigestPointer = OpenSslPointer<EVP_MD, EVP_MD_free>;

inline CmsResult failure(CryptoError error) {
    return {error, ""};
}

} // namespace Zandrel::platform
