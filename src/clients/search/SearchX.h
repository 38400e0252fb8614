#pragma once

#include "clients/search/Scraper.h"

namespace Zandrel {

/// The scraper for the engines "baidu", "yahoo", "a9", "msn", "teoma" and "hotbot". It starts with the first.
class SearchX final : public Scraper {
public:
    /// Chooses the engine for what follows. False, with nothing changed, for a name that is none of the six.
    /// Case, and white space round the name, are ignored.
    [[nodiscard]] bool setEngine(std::string_view name);

    using Scraper::search;

    /// Chooses the engine and searches. An unknown name leaves `results` untouched.
    void search(HttpMan& http, std::string_view engineName, const SearchTask& task, ClsStringArray& results);

private:
    const Engine& engine() const override;
    std::string pageTarget(const std::string& terms, const ResultPage& page) const override;
    void prepare(HttpMan& http) override;

    std::size_t m_row = 0; ///< in the table of engines
    bool m_visitedHomePage = false;
};

} // namespace Zandrel
