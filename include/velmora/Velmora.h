#pragma once

// Every public class. All text is UTF-8, no member throws, and an object belongs to one thread at a time.
// Every download fails once its body passes 64 MiB, as it comes or decoded from gzip, or once the responses to one
// request, redirects included, have taken five minutes.

#include <velmora/Atom.h>
#include <velmora/Blog.h>
#include <velmora/BlogPing.h>
#include <velmora/BlogPost.h>
#include <velmora/BlogPost1.h>
#include <velmora/Blogger.h>
#include <velmora/Blogger1.h>
#include <velmora/DateTime.h>
#include <velmora/MetaWeblog.h>
#include <velmora/MovableType.h>
#include <velmora/Rss.h>
#include <velmora/Search.h>
#include <velmora/ServiceHosts.h>
#include <velmora/Technorati.h>
#include <velmora/Yxplore.h>
