#pragma once

#include "foundation/XString.h"

namespace Zandrel {

/// The connection settings of the blog clients, which derive from this.
class ClsHttpSettings {
public:
    virtual ~ClsHttpSettings() = default;

    /// In seconds. They are kept for the caller, and no request applies them.
    int connectTimeout = 30;
    int readTimeout = 30;

    XString proxyDomain; ///< empty for no proxy
    int proxyPort = 80;
};

} // namespace Zandrel
