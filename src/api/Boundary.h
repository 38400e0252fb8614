#pragma once

#include "base/StringBuffer.h"
#include "foundation/XString.h"
#include "platform/TimeRecords.h"

#include <velmora/DateTime.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Zandrel {
class ClsStringArray;
}

// What the public classes share. A member is `noexcept`, and does all its work, conversions included, inside
// `withCore` or `textFrom`. Those give the failure value when memory runs out or the object has no core object, which
// is so after a move, or when it could not be made.
//
//     Rss::Rss(Rss&& other) noexcept = default; // and so the move assignment and the destructor
//
//     int Rss::GetInt(const std::string& tag) const noexcept {
//         return withCore(m_xml, [&](ClsXml& xml) { return ClsRss::GetInt(xml, tag.c_str()); });
//     }
namespace Velmora {

/// What `work` gives, or that type's empty value (false, 0, "", no value) if it throws.
template <typename Work>
auto guarded(Work&& work) noexcept -> std::invoke_result_t<Work> {
    try {
        return work();
    } catch (const std::exception&) {
        return std::invoke_result_t<Work>();
    }
}

/// A new core object, or null.
template <typename Core>
std::unique_ptr<Core> makeCore() noexcept {
    return guarded([] { return std::make_unique<Core>(); });
}

/// What `work(core)` gives, or that type's empty value.
template <typename Core, typename Work>
auto withCore(const std::unique_ptr<Core>& core, Work&& work) noexcept {
    using Result = std::invoke_result_t<Work, Core&>;
    return guarded([&] { return core ? work(*core) : Result(); });
}

/// For a member whose failure value is not the empty one.
template <typename Core, typename Result, typename Work>
Result withCore(const std::unique_ptr<Core>& core, Result failure, Work&& work) noexcept {
    return withCore(core, [&](Core& object) { return std::optional<Result>(work(object)); }).value_or(failure);
}

inline Zandrel::XString toX(const std::string& text) {
    return Zandrel::XString::fromUtf8(text.c_str());
}

inline std::string toText(const Zandrel::StringBuffer& text) {
    return std::string(text.text());
}

inline std::string toText(const Zandrel::XString& text) {
    return toText(text.getUtf8Sb());
}

/// The text that `fill(core, out)` leaves in `out`, whatever it returns. `out` is an `XString` or a `StringBuffer`.
template <typename Core, typename Fill>
std::string textFrom(const std::unique_ptr<Core>& core, Fill&& fill) noexcept {
    using Out = std::conditional_t<std::is_invocable_v<Fill, Core&, Zandrel::XString&>, Zandrel::XString,
                                   Zandrel::StringBuffer>;
    return withCore(core, [&](Core& object) {
        Out out;
        static_cast<void>(fill(object, out));
        return toText(out);
    });
}

/// The text that `fill(core, out)` leaves in the `XString` `out`; no value when it gives false.
template <typename Core, typename Fill>
std::optional<std::string> optionalTextFrom(const std::unique_ptr<Core>& core, Fill&& fill) noexcept {
    return withCore(core, [&](Core& object) {
        Zandrel::XString out;
        return fill(object, out) ? std::optional(toText(out)) : std::nullopt;
    });
}

/// No value for null.
std::optional<std::vector<std::string>> toList(std::unique_ptr<Zandrel::ClsStringArray> list);

/// With the day of the week, and without the milliseconds. No value unless that date and time exist.
std::optional<Zandrel::SYSTEMTIME> toSystemTime(const DateTime& date);

/// No value for the zeroed record that stands for "no date".
std::optional<DateTime> toDate(const Zandrel::SYSTEMTIME& time);

/// Reaches the private constructor by which a public object takes over a core object. The class names it a friend.
class Adoption {
public:
    template <typename Public, typename Core>
    static Public of(std::unique_ptr<Core> core) noexcept {
        return Public(std::move(core));
    }

    /// No value for null.
    template <typename Public, typename Core>
    static std::optional<Public> ifAny(std::unique_ptr<Core> core) noexcept {
        return core ? std::optional(of<Public>(std::move(core))) : std::nullopt;
    }
};

} // namespace Velmora
