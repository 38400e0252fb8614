#pragma once

#include "clients/search/Scraper.h"

namespace Zandrel {

/// The scraper for the engine "google".
class Google final : public Scraper {
public:
    /// Restricts the results to a site, such as "example.org". Empty lifts the restriction.
    void setSite(const char* site);

private:
    const Engine& engine() const override;
    std::string pageTarget(const std::string& terms, const ResultPage& page) const override;

    std::string m_encodedSite;
};

} // namespace Zandrel
