"""A blog in memory, behind Python's own XML-RPC server: a light peer for the Blogger 1.0, MetaWeblog and MovableType
clients.

    python3 blog_server.py LOGIN PASSWORD

It listens on a free loopback port, prints "serving URL", and then one line for each call: the method and its
parameters as Python read them. Its one blog has the id "1", and its posts are numbered from "101".
"""

import itertools
import sys
from xmlrpc.client import Binary, DateTime, Fault
from xmlrpc.server import SimpleXMLRPCServer

HOME = "http://blog.example/"
CATEGORIES = {"1": "News", "2": "Tips & tricks", "3": "Café"}
MORE = "<!--more-->"


def shown(value):
    """The value with its dates and binary data made plain, so that `repr` tells what they hold."""
    if isinstance(value, dict):
        return {name: shown(member) for name, member in value.items()}
    if isinstance(value, (list, tuple)):
        return [shown(item) for item in value]
    if isinstance(value, Binary):
        return value.data
    return ("date", value.value) if isinstance(value, DateTime) else value


class Blog:
    def __init__(self, login, password):
        self.account = (login, password)
        self.ids = itertools.count(101)
        self.posts = {}
        self.categories = {}

    def _dispatch(self, method, parameters):
        print(method, shown(parameters), flush=True)
        return getattr(self, method.replace(".", "_"))(*parameters)

    def check(self, login, password):
        if (login, password) != self.account:
            raise Fault(403, "Wrong login or password")

    def post(self, post_id):
        if post_id not in self.posts:
            raise Fault(404, "No such post")
        return self.posts[post_id]

    def recent(self, count):
        return list(reversed(self.posts.values()))[:count]

    def metaWeblog_newPost(self, _blog, login, password, content, publish):
        self.check(login, password)
        post_id = str(next(self.ids))
        self.posts[post_id] = {
            "postid": post_id,
            "userid": "7",
            "dateCreated": DateTime("20050102T10:05:09"),
            "link": f"{HOME}?p={post_id}",
            "permaLink": f"{HOME}posts/{post_id}",
        }
        self.metaWeblog_editPost(post_id, login, password, content, publish)
        return post_id

    def metaWeblog_editPost(self, post_id, login, password, content, _publish):
        self.check(login, password)
        before, _, after = content["description"].partition(MORE)
        self.post(post_id).update(content, description=before, mt_text_more=content.get("mt_text_more", after))
        return True

    def metaWeblog_getPost(self, post_id, login, password):
        self.check(login, password)
        return self.post(post_id)

    def metaWeblog_getRecentPosts(self, _blog, login, password, count):
        self.check(login, password)
        return self.recent(count)

    def metaWeblog_newMediaObject(self, _blog, login, password, media):
        self.check(login, password)
        return {"file": media["name"], "url": f"{HOME}files/{media['name']}"}

    def blogger_getUsersBlogs(self, _key, login, password):
        self.check(login, password)
        return [{"blogid": "1", "blogName": "Notes & queries", "url": HOME}]

    def blogger_getUserInfo(self, _key, login, password):
        self.check(login, password)
        return {"userid": "7", "firstname": "Zoë", "lastname": "Marsh", "nickname": "zm", "email": "zm@blog.example",
                "url": f"{HOME}zm"}

    def blogger_newPost(self, _key, blog, login, password, content, publish):
        return self.metaWeblog_newPost(blog, login, password, {"title": "", "description": content}, publish)

    def blogger_editPost(self, _key, post_id, login, password, content, publish):
        return self.metaWeblog_editPost(post_id, login, password, {"description": content}, publish)

    def blogger_deletePost(self, _key, post_id, login, password, _publish):
        self.check(login, password)
        return self.posts.pop(post_id, None) is not None

    def blogger_getRecentPosts(self, _key, _blog, login, password, count):
        self.check(login, password)
        return [{"postid": post["postid"], "userid": post["userid"], "dateCreated": post["dateCreated"],
                 "content": post["description"]} for post in self.recent(count)]

    def mt_getRecentPostTitles(self, _blog, login, password, count):
        self.check(login, password)
        names = ("postid", "userid", "dateCreated", "title")
        return [{name: post[name] for name in names} for post in self.recent(count)]

    def mt_getCategoryList(self, _blog, login, password):
        self.check(login, password)
        return [{"categoryId": key, "categoryName": name} for key, name in CATEGORIES.items()]

    def mt_getPostCategories(self, post_id, login, password):
        self.check(login, password)
        self.post(post_id)
        return self.categories.get(post_id, [])

    def mt_setPostCategories(self, post_id, login, password, chosen):
        self.check(login, password)
        self.post(post_id)
        self.categories[post_id] = [{**each, "categoryName": CATEGORIES[each["categoryId"]]} for each in chosen]
        return True

    def mt_getTrackbackPings(self, post_id):
        self.post(post_id)
        return [{"pingTitle": "A reply", "pingURL": "http://other.example/?a=1&b=2", "pingIP": "192.0.2.1"}]

    def mt_publishPost(self, post_id, login, password):
        self.check(login, password)
        return post_id in self.posts


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    with SimpleXMLRPCServer(("127.0.0.1", 0), logRequests=False) as server:
        server.register_instance(Blog(*sys.argv[1:]))
        print(f"serving http://127.0.0.1:{server.server_address[1]}/RPC2", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
