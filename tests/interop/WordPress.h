#pragma once

#include "support/Process.h"

namespace Zandrel::test {

/// A new WordPress site with a database server of its own, served by PHP on loopback for as long as it lives.
/// It has no posts, the categories "Uncategorized", "Recipes" and "Travel", and one user, who is the administrator.
class WordPress {
public:
    static constexpr const char* kTitle = "Field notes";
    static constexpr const char* kLogin = "editor";
    static constexpr const char* kPassword = "a<b&c&amp;d";

    WordPress();

    std::string url(std::string_view path) const { return m_home + std::string(path); }

    /// A column of a post's row, read from the database itself.
    std::string stored(const std::string& postId, const std::string& column) const;

private:
    std::string query(const std::string& statement) const;
    void install() const;

    TempDirectory m_directory;
    Process m_database;
    Process m_web;
    std::string m_home;
};

} // namespace Zandrel::test
