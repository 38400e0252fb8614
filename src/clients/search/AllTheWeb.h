#pragma once

#include "clients/search/Scraper.h"

namespace Zandrel {

/// The scraper for the engine "alltheweb".
class AllTheWeb final : public Scraper {
private:
    const Engine& engine() const override;
    std::string pageTarget(const std::string& terms, const ResultPage& page) const override;
};

} // namespace Zandrel
