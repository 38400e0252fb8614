#pragma once

#include <velmora/DateTime.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zandrel {
class XString;
}

// The hand-written part of the native side. Nothing here throws: lack of memory gives null or false.
namespace Velmora::glue {

class Owned;

// What the managed side calls. SWIG makes these members of its class `Native`.

/// Deletes an `Owned`.
void deleteOwned(void* owned) noexcept;

void deleteText(Zandrel::XString* text) noexcept;

/// Sets the text to `length` UTF-16 units, or clears it.
void setText(Zandrel::XString* text, const char16_t* units, int length) noexcept;

/// The text's UTF-16 units up to a NUL, which last until it changes.
void* unitsOf(Zandrel::XString* text) noexcept;

/// A new text, read in the core's ANSI code page.
Zandrel::XString* textFromAnsi(const char* ansi) noexcept;

int listSize(Owned* list) noexcept;

/// A new text.
Zandrel::XString* listItem(Owned* list, int index) noexcept;

// What the generated code calls.
#ifndef SWIG

/// What a managed `CoreHandle` owns.
class Owned {
public:
    virtual ~Owned() = default;
};

template <typename T>
struct Box final : Owned {
    explicit Box(T&& moved) : value(std::move(moved)) {}
    T value;
};

/// The object in a box. For null, one that was moved from, so that its members fail and do nothing.
template <typename T>
T& objectOf(Owned* owned) noexcept {
    if (owned)
        return static_cast<Box<T>*>(owned)->value;
    static T released = [] {
        T object;
        const T taker(std::move(object));
        return object; // NOLINT(bugprone-use-after-move): that state is the one wanted
    }();
    return released;
}

/// Null reads as empty.
[[nodiscard]] bool readText(const char16_t* units, std::string& out) noexcept;

/// A tick is 100 ns, counted from the start of the year 1.
DateTime dateFromTicks(std::int64_t ticks) noexcept;

// The form in which a result crosses: ticks, a new text or a new box. No value crosses as 0 or null.

std::int64_t toManaged(DateTime date) noexcept;

Zandrel::XString* toManaged(const std::string& text) noexcept;

template <typename T>
Owned* toManaged(T object) noexcept {
    return new (std::nothrow) Box<T>(std::move(object));
}

template <typename T>
auto toManaged(std::optional<T> value) noexcept -> decltype(toManaged(std::move(*value))) {
    if (!value)
        return {};
    return toManaged(std::move(*value));
}

#endif

} // namespace Velmora::glue
