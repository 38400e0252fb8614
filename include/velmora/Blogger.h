#pragma once

#include <velmora/Blog.h>
#include <velmora/Export.h>

#include <memory>
#include <optional>
#include <string>

namespace Zandrel {
class ClsBlogger;
}

namespace Velmora {

/// An account at a service that speaks the Atom 0.3 publishing interface.
/// Give `Service::AtomPublishing` a host first: see `ServiceHosts`.
class VELMORA_API Blogger {
public:
    /// Has no login, and knows no blogs.
    Blogger() noexcept;
    Blogger(Blogger&& other) noexcept;
    Blogger& operator=(Blogger&& other) noexcept;
    ~Blogger();

    /// The version of this class: "1.0".
    std::string get_Version() const noexcept;

    // Logging in

    /// The name of the account.
    std::string get_LoginName() const noexcept;
    void put_LoginName(const std::string& name) noexcept;

    /// Its password.
    std::string get_Password() const noexcept;
    void put_Password(const std::string& password) noexcept;

    /// Fetches, over TLS, the list of the blogs that the account may post to. Blogs that are known already stay; those
    /// that are listed again get their new URLs and the present login.
    [[nodiscard]] bool Login() noexcept;

    /// Why the last `Login` failed: 1 when the reply was no list of blogs, 2 when the request failed or was refused,
    /// and 0 when it did not fail.
    int get_LoginFailReason() const noexcept;

    // The blogs, in the order in which they were first listed

    /// How many there are.
    int get_NumBlogs() const noexcept;

    /// The title of a blog, counted from 0; empty when there is none.
    std::string GetBlogTitle(int index) const noexcept;

    /// A copy of a blog, with the login under which it was listed. No value when there is none.
    std::optional<Blog> GetBlogByIndex(int index) const noexcept;

    /// Likewise, the blog with exactly this title.
    std::optional<Blog> GetBlogByTitle(const std::string& title) const noexcept;

private:
    std::unique_ptr<Zandrel::ClsBlogger> m_blogger;
};

} // namespace Velmora
