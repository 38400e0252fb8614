#pragma once

namespace Zandrel {

/// The code page of "ANSI" text, for the whole process: 1252 unless set.
int ansiCodePage();

/// The code page of "OEM" text, for the whole process: 437 unless set.
int oemCodePage();

/// These take UTF-8 or a page that is converted by table; for any other they change nothing and give false.
/// Text that has been converted already stays as it is, so set them early.
[[nodiscard]] bool setAnsiCodePage(int codePage);
[[nodiscard]] bool setOemCodePage(int codePage);

} // namespace Zandrel
