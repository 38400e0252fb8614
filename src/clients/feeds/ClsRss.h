#pragma once

#include "platform/TimeRecords.h"

#include <memory>

namespace Zandrel {

class ClsXml;
class StringBuffer;
class XString;

/// The vocabulary of RSS. Each operation works on the children of the element that its handle stands on, be that the
/// document, a channel, an item or an image.
///
/// Text is UTF-8, and a null tag names no child. A tag alone means the first child that has it; the `M` forms take an
/// index among those that do. Readers replace `out` with decoded text, or with nothing when they find nothing.
class ClsRss {
public:
    ClsRss() = delete;

    // Whole documents. The handle moves to the new root.

    static void NewRss(ClsXml& xml);

    /// An empty Atom 0.3 feed, with its namespace.
    static void NewAtomFeed(ClsXml& xml);

    /// A load that fails changes nothing.
    [[nodiscard]] static bool LoadRssFile(ClsXml& xml, const char* path);
    [[nodiscard]] static bool LoadRssString(ClsXml& xml, const XString& text);

    /// See `feed::download`.
    [[nodiscard]] static bool DownloadRss(ClsXml& xml, const char* url);
    [[nodiscard]] static bool DownloadRssByProxy(ClsXml& xml, const char* url, const XString& proxyHost, int proxyPort);

    // Channels, items and the image. A missing one gives null.

    static std::unique_ptr<ClsXml> AddNewChannel(ClsXml& xml);
    static std::unique_ptr<ClsXml> AddNewItem(ClsXml& xml);
    static std::unique_ptr<ClsXml> AddNewImage(ClsXml& xml);
    static int get_NumChannels(const ClsXml& xml);
    static int get_NumItems(const ClsXml& xml);
    static std::unique_ptr<ClsXml> GetChannel(const ClsXml& xml, int index);
    static std::unique_ptr<ClsXml> GetItem(const ClsXml& xml, int index);
    static std::unique_ptr<ClsXml> GetImage(const ClsXml& xml);

    // Values. The `Put` forms add the child when there is none, whereas `MPutStr` gives false.

    static int GetCount(const ClsXml& xml, const char* tag);

    /// Removes every child with the tag.
    static void Remove(ClsXml& xml, const char* tag);

    static void PutStr(ClsXml& xml, const char* tag, const char* value);
    static void GetStr(const ClsXml& xml, const char* tag, StringBuffer& out);
    static void GetStrX(const ClsXml& xml, const XString& tag, XString& out);
    static bool MPutStr(ClsXml& xml, const char* tag, int index, const char* value);
    static bool MGetStr(const ClsXml& xml, const char* tag, int index, StringBuffer& out);
    static bool MGetStrX(const ClsXml& xml, const XString& tag, int index, XString& out);

    static void PutInt(ClsXml& xml, const char* tag, int value);

    /// The number with which the undecoded content begins, or 0.
    static int GetInt(const ClsXml& xml, const char* tag);

    /// RFC 822 text: the fields as they stand, the day of the week included, and the local zone's offset.
    static void PutDate(ClsXml& xml, const char* tag, SYSTEMTIME date);
    static void PutDateNow(ClsXml& xml, const char* tag);

    /// Reads RFC 822 or ISO 8601 text, and gives UTC. `out` is zeroed when there is no such date.
    static void GetDate(const ClsXml& xml, const char* tag, SYSTEMTIME& out);

    // Attributes of children. No child is ever added, and the results say whether the child exists.

    static void PutAttr(ClsXml& xml, const char* tag, const char* name, const char* value);
    static void GetAttr(const ClsXml& xml, const char* tag, const char* name, StringBuffer& out);
    static void GetAttrX(const ClsXml& xml, const XString& tag, const XString& name, XString& out);
    static bool MPutAttr(ClsXml& xml, const char* tag, int index, const char* name, const char* value);
    static bool MGetAttr(const ClsXml& xml, const char* tag, int index, const char* name, StringBuffer& out);
    static bool MGetAttrX(const ClsXml& xml, const XString& tag, int index, const XString& name, XString& out);
};

} // namespace Zandrel
