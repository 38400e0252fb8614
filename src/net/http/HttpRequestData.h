#pragma once

#include "base/DataBuffer.h"
#include "base/StringBuffer.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Zandrel {

/// A parameter, or a part of an upload.
struct HttpRequestItem : ZandrelObject {
    DataBuffer value;
    StringBuffer name;
    StringBuffer fileName; ///< empty for a plain parameter
};

/// The parameters and upload parts of a request in the order of their adding, and the bodies that they can make.
/// Null reads as empty. A reader replaces its `out`; with nothing, and false, when there is no such item.
class HttpRequestData {
public:
    /// Changes the first item with exactly this name, or else appends one.
    void setParam(const char* name, const char* value) { setParam(viewOf(name), viewOf(value)); }
    void setParam(std::string_view name, std::string_view value);

    /// Appends, even when the name exists. Null is ignored.
    void addItem(std::unique_ptr<HttpRequestItem> item);

    void clear() { m_items.clear(); }
    void copyFrom(const HttpRequestData& other) { *this = other; }

    int getNumParams() const { return static_cast<int>(m_items.size()); }

    /// These two are false for an empty name too.
    bool getParamName(int index, StringBuffer& out) const;
    bool getParam(int index, StringBuffer& name, DataBuffer& value) const;

    bool getParamValue(int index, DataBuffer& out) const;

    /// Ignores case.
    bool getParamByName(const char* name, DataBuffer& out) const;

    /// Appends "a=1&b=2". The names go out as they are.
    void genUrlEncoded(StringBuffer& out) const;

    /// Appends `head`, the two fields that describe the body, an empty line, and the body. The boundary is made longer
    /// if an item holds it. With `placeholders`, "FILE_DATA_HERE" stands for each value.
    void genMultipartFormData(std::string_view head, DataBuffer& out, const char* boundary, bool placeholders) const;

    /// Appends the body of a multipart/form-data entity as mail would carry it: files of a type other than text are
    /// base64. The boundary is used as given, so take one from `MimeMessage2::createBoundary`.
    void genMultipartMime(const char* boundary, StringBuffer& out) const;

private:
    const HttpRequestItem* itemAt(int index) const;

    std::vector<HttpRequestItem> m_items;
};

} // namespace Zandrel
