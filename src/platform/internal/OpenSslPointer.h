#pragma once

#include <memory>

namespace Zandrel::platform {

template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T* object) const {
        Free(object);
    }
};

/// Owns an object of OpenSSL: `OpenSslPointer<X509, X509_free>`.
template <class T, auto Free>
using OpenSslPointer = std::unique_ptr<T, FreeWith<Free>>;

} // namespace Zandrel::platform
