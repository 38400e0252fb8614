#pragma once

#include <array>
#include <string>

namespace Zandrel {

/// Three strings, and their packed form: each in base64, with commas between them. Packing hides nothing.
class LoginInfo {
public:
    LoginInfo() = default;
    LoginInfo(const char* item1, const char* item2, const char* item3) { setAll(item1, item2, item3); }
    explicit LoginInfo(const char* packed) { setFromPacked(packed); }

    void setAll(const char* item1, const char* item2, const char* item3);

    /// Missing fields are empty, and further ones are ignored.
    void setFromPacked(const char* packed);

    void clear() { *this = {}; }

    const char* getItem1() const { return m_items[0].c_str(); }
    const char* getItem2() const { return m_items[1].c_str(); }
    const char* getItem3() const { return m_items[2].c_str(); }
    const char* getPacked() const { return m_packed.c_str(); }

private:
    std::array<std::string, 3> m_items;
    std::string m_packed;
};

} // namespace Zandrel
