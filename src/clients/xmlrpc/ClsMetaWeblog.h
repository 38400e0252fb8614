#pragma once

#include "clients/xmlrpc/PostClient.h"

namespace Zandrel {

/// The client of the MetaWeblog interface. Narrow texts are UTF-8; a null one fails without a request.
/// A call that fails leaves what it was to fill empty.
class ClsMetaWeblog : public PostClient {
public:
    ClsMetaWeblog() : PostClient("VelmoraMetaWeblogAPI/1.1") {}

    // These two ask the server to turn line breaks into markup.

    [[nodiscard]] bool NewPost(const char* blogId, const char* title, const char* description, bool publish,
                               XString& postId) const;
    [[nodiscard]] bool EditPost(const char* postId, const char* title, const char* description, bool publish) const;

    /// Sends the title, the description and the line-break flag exactly as they stand, and so the date and the
    /// extended text unless they are empty.
    [[nodiscard]] bool UpdatePost(const ClsBlogPost1& post, bool publish) const;

    /// Null for a failure.
    std::unique_ptr<ClsBlogPost1> DownloadPost(const XString& postId) const;

    /// The number of posts that are now in the list, or -1.
    [[nodiscard]] int DownloadRecentPosts(const XString& blogId, int count);

    /// Stores the file at `path` on the server as `name`, and gives its URL. The whole file is held in memory.
    [[nodiscard]] bool UploadMediaObject(const XString& blogId, const XString& path, const XString& name,
                                         XString& url) const;
};

} // namespace Zandrel
