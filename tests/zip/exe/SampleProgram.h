#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zandrel::test {

/// An .ico file with one square image for each of `sizes`.
std::string iconFile(const std::vector<int>& sizes);

/// Two icons, and the RCDATA resources "FIRST" and "SECOND". The script may name "small.ico" and "large.ico".
constexpr const char* kSampleResources = R"(
    1 ICON "small.ico"
    2 ICON "large.ico"
    FIRST RCDATA { "one" }
    SECOND RCDATA { "two" }
)";

/// The bytes of a Windows program that LLVM's tools build, which is never run. Its sections are .text, .data, .rsrc
/// (unless there is no script) and .reloc. `linkOptions` go to the linker.
std::string buildProgram(const std::string& resourceScript = kSampleResources, const std::string& cpu = "i686",
                         const std::vector<std::string>& linkOptions = {});

/// What llvm-readobj prints for one option.
std::string readobj(const std::string& option, const std::string& path);

/// The number after the first `label` that follows `after` in such a listing.
std::uint64_t numberIn(const std::string& listing, const std::string& label, const std::string& after = {});

struct ListedResource {
    std::string path; ///< "type/name/language", with numbers where there are no names
    std::string data;

    bool operator==(const ListedResource&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ListedResource& resource);

/// The resources as llvm-readobj finds them, in the order of the file.
std::vector<ListedResource> resourcesOf(const std::string& path);

/// The data of the first resource with that path. Throws when there is none.
std::string resourceAt(const std::string& programPath, const std::string& resourcePath);

} // namespace Zandrel::test
