/*
 * Keeps two process-wide code page numbers in atomics, so that threads can read and set them
 * without a lock; both setters go through one check.
 */
#include "charset/SystemCodePages.h"

#include "charset/CodePages.h"
#include "charset/EncodingTable.h"

#include <atomic>

namespace Zandrel {
namespace {

// Initialised at compile time, so static initialisers elsewhere can already read them.
constinit std::atomic<int> ansiSetting = codepage::kWindows1252;
constinit std::atomic<int> oemSetting = codepage::kDosUs;

bool change(std::atomic<int>& setting, int codePage) {
    if (!EncodingTable::supports(codePage) && codePage != codepage::kUtf8)
        return false;
    setting = codePage;
    return true;
}

} // namespace

int ansiCodePage() {
    return ansiSetting;
}

int oemCodePage() {
    return oemSetting;
}

bool setAnsiCodePage(int codePage) {
    return change(ansiSetting, codePage);
}

bool setOemCodePage(int codePage) {
    return change(oemSetting, codePage);
}

} // namespace Zandrel
