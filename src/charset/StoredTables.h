#pragma once

#include <array>

namespace Zandrel {

/// The mapping data of one code page, as the texts that `TableText.h` describes.
struct StoredTable {
    int codePage;
    bool multiByte;
    const char* text;
    const char* patch; ///< null, unless `text` is another page's and this is the patch list that adapts it
};

constexpr std::size_t kStoredTableCount = 105;

/// In order of code page. Written by `tools/generate_code_page_tables.py`.
extern const std::array<StoredTable, kStoredTableCount> kStoredTables;

} // namespace Zandrel
