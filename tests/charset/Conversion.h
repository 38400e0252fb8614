#pragma once

#include "base/DataBuffer.h"
#include "charset/EncodingConvert.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace Zandrel::test {

/// The text in another code page. Any reported loss fails the test.
inline std::string converted(int from, int to, std::string_view text) {
    DataBuffer out;
    EXPECT_TRUE(EncodingConvert().convert(from, to, asBytes(text), out)) << from << " to " << to;
    return std::string(out.text());
}

struct ConversionCase {
    int from;
    int to;
    const char* inputHex;
    const char* outputHex;
    bool result;
};

inline void expectConversions(std::initializer_list<ConversionCase> cases, const EncodingConvert& converter = {}) {
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << ": " << c.inputHex);
        DataBuffer out;
        EXPECT_EQ(converter.convert(c.from, c.to, asBytes(fromHex(c.inputHex)), out), c.result);
        EXPECT_EQ(toHex(out.view()), toHex(fromHex(c.outputHex)));
    }
}

/// A case for a function from bytes to bytes.
struct RewriteCase {
    const char* inputHex;
    const char* outputHex;
    bool result = true;
};

template <class Rewrite>
void expectRewrites(Rewrite rewrite, std::initializer_list<RewriteCase> cases) {
    for (const RewriteCase& c : cases) {
        const std::string input = fromHex(c.inputHex);
        DataBuffer out;
        if constexpr (std::is_void_v<decltype(rewrite(asBytes(input), out))>)
            rewrite(asBytes(input), out);
        else
            EXPECT_EQ(rewrite(asBytes(input), out), c.result) << c.inputHex;
        EXPECT_EQ(toHex(out.view()), toHex(fromHex(c.outputHex))) << c.inputHex;
    }
}

} // namespace Zandrel::test
