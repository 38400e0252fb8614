#pragma once

/// Marks a class that the shared library exports. These rules hold for all of them:
///
/// - Text is UTF-8, and ends at its first NUL. Indexes count from 0.
/// - No member throws. A failure, lack of memory included, gives false, 0, an empty text or no value, unless the
///   member says otherwise.
/// - An object can be moved but not copied. Every member of one that was moved from fails and does nothing, until
///   another object is assigned to it.
/// - One thread at a time uses an object, and the objects that share its document. Separate objects are independent.
#ifdef SWIG
#define VELMORA_API
#else
#define VELMORA_API __attribute__((visibility("default")))
#endif
