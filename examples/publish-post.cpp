// publish-post SERVICE-URL LOGIN TITLE HTML: publishes a post through MetaWeblog, and prints its address.
// The password comes from BLOG_PASSWORD in the environment, since other users can see a command line.

#include <velmora/MetaWeblog.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    const char* password = std::getenv("BLOG_PASSWORD");
    if (argc != 5 || !password) {
        std::cerr << "usage: BLOG_PASSWORD=... publish-post SERVICE-URL LOGIN TITLE HTML\n";
        return 2;
    }

    Velmora::MetaWeblog blog;
    blog.put_ServiceUrl(argv[1]);
    blog.put_Login(argv[2]);
    blog.put_Password(password);

    const auto id = blog.NewPost("1", argv[3], argv[4], /*publish=*/true);
    if (!id) {
        std::cerr << "The blog did not take the post. Check the URL, the login and the password.\n";
        return 1;
    }
    std::cout << "Published post " << *id << '\n';
    if (const auto post = blog.GetPost(*id))
        std::cout << post->get_PermaLink() << '\n';
}
