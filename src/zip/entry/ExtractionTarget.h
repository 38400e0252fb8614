#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Zandrel {

class LogBase;

/// The directory below which entries are extracted, and the only way from their names to paths.
/// One object serves a whole run. The process's current directory is never changed.
class ExtractionTarget {
public:
    /// An empty `directory` is the current one. With `discardPaths` only the last part of each name counts.
    ExtractionTarget(std::string_view directory, bool discardPaths)
        : m_directory(directory), m_discardPaths(discardPaths) {}

    bool discardsPaths() const { return m_discardPaths; }

    /// Creates the directory itself where it is missing. False unless it can then be entered.
    [[nodiscard]] bool create(LogBase& log) const;

    /// Nothing, with an error in the log, for a name that `zipNames::toSafePath` refuses.
    std::optional<std::string> pathFor(std::string_view entryName, LogBase& log) const;

    /// Creates the directories on the way to a file. Neighbours in one directory share the work.
    [[nodiscard]] bool prepareFor(const std::string& filePath, LogBase& log);

private:
    std::string m_directory;
    bool m_discardPaths;
    std::string m_lastPrepared;
};

} // namespace Zandrel
