#pragma once

#include "base/StringBuffer.h"
#include "xml/ClsXml.h"

#include <gtest/gtest.h>

#include <string>

namespace Zandrel::test {

inline ClsXml loaded(const std::string& text) {
    ClsXml xml;
    EXPECT_TRUE(xml.LoadXml(text.c_str())) << text;
    return xml;
}

inline std::string written(const ClsXml& xml) {
    StringBuffer text;
    xml.GetXml(text);
    return text.detachBuffer();
}

/// What is written, without the line breaks.
inline std::string compact(const ClsXml& xml) {
    std::string text = written(xml);
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

/// The contents of the children, one after the other.
inline std::string childContents(const ClsXml& xml) {
    std::string contents;
    for (auto child = xml.FirstChild(); child; child = child->NextSibling())
        contents += child->get_Content();
    return contents;
}

} // namespace Zandrel::test
