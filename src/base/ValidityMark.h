#pragma once

#include "platform/Fatal.h"

#include <cstdint>

namespace Zandrel {

/// A member that holds `kAlive` for as long as its object lives, so that use of a destroyed or overwritten object
/// stops the process before it writes anywhere.
template <std::uint8_t kAlive>
class ValidityMark {
public:
    ValidityMark() = default;
    ValidityMark(const ValidityMark& other) noexcept { other.check(); }

    ValidityMark& operator=(const ValidityMark& other) noexcept {
        check();
        other.check();
        return *this;
    }

    // Volatile, or the compiler would drop a store to an object that is about to end.
    ~ValidityMark() { *static_cast<volatile std::uint8_t*>(&m_value) = 0; }

    bool isValid() const { return m_value == kAlive; }

    void check() const {
        if (!isValid()) [[unlikely]]
            platform::stopWithDiagnostic("an object was used after it was destroyed or overwritten");
    }

private:
    std::uint8_t m_value = kAlive;
};

} // namespace Zandrel
