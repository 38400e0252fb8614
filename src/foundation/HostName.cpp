#include "foundation/HostName.h"

#include "base/Ascii.h"

#include <span>

namespace Zandrel::hostname {

namespace {

// clang-format off
constexpr std::string_view kTopLevelDomains[] = {
    "ac", "ad", "ae", "aero", "af", "ag", "ai", "al", "am", "an", "ao", "aq", "ar", "arpa", "as", "at", "au", "aw",
    "az", "ba", "bb", "bd", "be", "bf", "bg", "bh", "bi", "biz", "bj", "bm", "bn", "bo", "br", "bs", "bt", "bv",
    "bw", "by", "bz", "ca", "cc", "cd", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn", "co", "com", "coop", "cr",
    "cs", "cu", "cv", "cx", "cy", "cz", "de", "dj", "dk", "dm", "do", "dz", "ec", "edu", "ee", "eg", "eh", "er",
    "es", "et", "fi", "fj", "fk", "fm", "fo", "fr", "fx", "ga", "gb", "gd", "ge", "gf", "gh", "gi", "gl", "gm",
    "gn", "gov", "gp", "gq", "gr", "gs", "gt", "gu", "gw", "gy", "hk", "hm", "hn", "hr", "ht", "hu", "id", "ie",
    "il", "in", "info", "int", "io", "iq", "ir", "is", "it", "jm", "jo", "jp", "ke", "kg", "kh", "ki", "km", "kn",
    "kp", "kr", "kw", "ky", "kz", "la", "lb", "lc", "li", "lk", "lr", "ls", "lt", "lu", "lv", "ly", "ma", "mc",
    "md", "mg", "mh", "mil", "mk", "ml", "mm", "mn", "mo", "mp", "mq", "mr", "ms", "mt", "mu", "museum", "mv", "mw",
    "mx", "my", "mz", "na", "name", "nato", "nc", "ne", "net", "nf", "ng", "ni", "nl", "no", "np", "nr", "nt", "nu",
    "nz", "om", "org", "pa", "pe", "pf", "pg", "ph", "pk", "pl", "pm", "pn", "pr", "pt", "pw", "py", "qa", "re",
    "ro", "ru", "rw", "sa", "sb", "sc", "sd", "se", "sg", "sh", "si", "sj", "sk", "sl", "sm", "sn", "so", "sr",
    "st", "su", "sv", "sx", "sy", "sz", "tc", "td", "tf", "tg", "th", "tj", "tk", "tm", "tn", "to", "tp", "tr",
    "tt", "tv", "tw", "tz", "ua", "ug", "uk", "um", "us", "uy", "uz", "va", "vc", "ve", "vg", "vi", "vn", "vu",
    "wf", "ws", "xxx", "ye", "yt", "yu", "za", "zm", "zr", "zw",
};
// clang-format on

/// Top-level domains directly under which names are registered.
constexpr std::string_view kGenericDomains[] = {
    "com", "org", "edu", "net", "mil", "biz", "info", "coop", "name", "aero", "museum",
};

/// Second-level labels under which countries register names.
constexpr std::string_view kCategories[] = {"co", "com", "edu", "org", "net"};

constexpr std::size_t kRegionCodeSize = 2;

bool isAmong(std::string_view label, std::span<const std::string_view> labels) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

/// Removes the last label, and the dot before it, from `host`.
std::string_view takeLastLabel(std::string_view& host) {
    const std::string_view label = host.substr(host.rfind('.') + 1);
    host.remove_suffix(std::min(label.size() + 1, host.size()));
    return label;
}

} // namespace

std::string_view cleaned(std::string_view text) {
    text = ascii::trim(text);
    return ascii::trim(text.substr(0, text.find_first_of(":%&?= ")));
}

std::string_view registrableDomain(std::string_view host) {
    if (std::count(host.begin(), host.end(), '.') < 2)
        return host;
    std::string_view rest = host;
    const std::string_view last = takeLastLabel(rest);
    const std::string_view second = takeLastLabel(rest);
    const std::string_view third = takeLastLabel(rest);
    const std::string_view lastTwo = host.substr(host.size() - last.size() - 1 - second.size());
    const std::string_view lastThree = host.substr(host.size() - lastTwo.size() - 1 - third.size());

    if (isAmong(last, kGenericDomains))
        return lastTwo;
    if (last == "us") {
        // Names under a state, a tribe or the federal government lie at any depth.
        if (second.size() != kRegionCodeSize && second != "dni" && second != "fed")
            return lastTwo;
        constexpr std::string_view kWww = "www.";
        return host.starts_with(kWww) ? host.substr(kWww.size()) : host;
    }
    const bool isGovernment = second == "gov" && last.size() == kRegionCodeSize && !third.empty();
    return isGovernment || isAmong(second, kCategories) ? lastThree : lastTwo;
}

bool isTopLevelDomain(std::string_view label) {
    return isAmong(label, kTopLevelDomains);
}

} // namespace Zandrel::hostname
