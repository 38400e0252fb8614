#pragma once

#include <cstdint>

namespace Zandrel {

/// The root of the core's data classes. Every object, a copy included, has a serial number of its own.
class ZandrelObject {
public:
    ZandrelObject() noexcept = default;
    ZandrelObject(const ZandrelObject& /*other*/) noexcept {}
    ZandrelObject& operator=(const ZandrelObject& /*other*/) noexcept { return *this; }
    virtual ~ZandrelObject() = default;

    /// 100 for the first object of the process; consecutive while one thread does all the constructing.
    std::uint32_t getSerial() const { return m_serial; }

private:
    static std::uint32_t nextSerial() noexcept;

    std::uint32_t m_serial = nextSerial();
};

/// An integer that can live in a container of objects.
class ZandrelInt : public ZandrelObject {
public:
    ZandrelInt() = default;
    explicit ZandrelInt(std::int32_t initial) : value(initial) {}

    std::int32_t value = 0;
};

} // namespace Zandrel
