#pragma once

#include "charset/CodeLookup.h"
#include "charset/UnicodeLookup.h"

namespace Zandrel {

/// The process-wide cache of code-page tables. A table is unpacked when its page is first used in its direction;
/// any number of threads may ask at once, and asking again takes no lock.
class CodePageTables {
public:
    /// True for HZ too, which is written with the characters of 936 and shares its tables. Its bytes are not those
    /// of 936, so a converter must refuse it.
    static bool hasTables(int codePage);

    /// The cache owns the tables. Null for a page that has none.
    static const UnicodeLookup* loadToUnicodeTable(int codePage);
    static const CodeLookup* loadFromUnicodeTable(int codePage);

    /// Frees every table; the next use unpacks it again. No conversion may be running.
    static void releaseTables();
};

} // namespace Zandrel
