using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Threading;
using System.Threading.Tasks;
using Velmora;

static class LifetimeTest
{
    const string kReply = "<tapi>answered</tapi>";

    public static void DisposeLeavesTheObjectUsableAndReleaseLeavesItsRelatives()
    {
        var feed = new Rss();
        Rss item = feed.AddNewChannel().AddNewItem();
        using (item)
            item.SetString("title", "kept");
        feed.Release();
        feed.Release();
        Collect();
        Expect.Equal(feed.NumChannels, 0);
        Expect.Equal(item.GetString("title"), "kept");
    }

    public static void ReleaseAndTheFinaliserGiveTheMemoryBack()
    {
        const int kFeeds = 40;
        string text = new string('x', 1 << 20);
        foreach (bool release in new[] { true, false })
        {
            long before = HeapInUse();
            var feeds = new List<Rss>();
            OnItsOwnThread(() =>
            {
                feeds.AddRange(Enumerable.Range(0, kFeeds).Select(_ => new Rss()));
                feeds.ForEach(feed => feed.SetString("title", text));
                feeds.ForEach(feed => feed.GetString("title"));
            }).Join();
            Expect.That(HeapInUse() - before > kFeeds * text.Length / 2, "the feeds are not on the heap");

            if (release)
                Parallel.For(0, kFeeds * 4, index => feeds[index % kFeeds].Release());
            else
                feeds.Clear();
            Collect();
            Expect.That(HeapInUse() - before < kFeeds * text.Length / 4, $"memory is kept; release: {release}");
            GC.KeepAlive(feeds);
        }
    }

    // A `Technorati` keeps its connection open, so the server sees when the native object goes.
    public static void AnObjectIsFinalisedOnlyAfterItsCall()
    {
        using (var server = new SteppedServer())
        {
            ServiceHosts.SetHost(Service.BlogSearch, "127.0.0.1", server.Port);
            string reply = null;
            Thread caller = OnItsOwnThread(() => reply = new Technorati { Key = "k" }.TopTagsStr());
            server.AwaitRequest();
            Collect();
            Expect.That(!server.ClientHasLeft(waitMs: 0));
            server.Answer(kReply);
            caller.Join();
            Expect.Equal(reply, kReply);

            for (int round = 0; round < 100 && !server.ClientHasLeft(waitMs: 100); ++round)
                Collect();
            Expect.That(server.ClientHasLeft(waitMs: 0), "the object was never finalised");
        }
    }

    public static void AReleaseDuringACallNeitherWaitsNorFreesTheObjectOrTheArgument()
    {
        using (var server = new SteppedServer())
        {
            var blog = new MetaWeblog { ServiceUrl = $"http://127.0.0.1:{server.Port}/" };
            var post = new BlogPost1();
            SafeHandle[] handles = { HandleOf(blog), HandleOf(post) };
            Task<bool> uploaded = Task.Run(() => blog.UploadChanges(post, true));
            server.AwaitRequest("</methodCall>");

            blog.Release();
            post.Release();
            Expect.That(handles.All(handle => !handle.IsClosed));
            server.Answer("<methodResponse><params><param><value><boolean>1</boolean></value></param></params>" +
                          "</methodResponse>");
            Expect.That(uploaded.Result);
            Expect.That(handles.All(handle => handle.IsClosed));
        }
    }

    public static void ThousandsOfItemsAreCollectedWhileTheirFeedIsEdited()
    {
        const int kRounds = 40, kItems = 250;
        Rss channel = new Rss().AddNewChannel();
        var dropped = new List<WeakReference>();
        for (int round = 0; round < kRounds; ++round)
        {
            // The collection only queues the last round's items: their finalisers run beside these edits.
            GC.Collect();
            channel.Remove("item");
            for (int index = 0; index < kItems; ++index)
            {
                channel.AddNewItem().SetInt("guid", index);
                dropped.Add(new WeakReference(HandleOf(channel.GetItem(index / 2)), trackResurrection: true));
            }
            Expect.Equal(channel.NumItems, kItems);
            Expect.Equal(channel.GetItem(round).GetInt("guid"), round);
        }
        Collect();
        Collect();
        Expect.That(dropped.Count(item => item.IsAlive) < kItems, "the items were not collected");
    }

    static SafeHandle HandleOf(object owner) =>
        (SafeHandle)owner.GetType().GetFields(BindingFlags.NonPublic | BindingFlags.Instance).Single().GetValue(owner);

    static void Collect()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }

    /// A thread that has ended leaves no stack in which the collector could find stale references.
    static Thread OnItsOwnThread(ThreadStart work)
    {
        var thread = new Thread(work) { IsBackground = true };
        thread.Start();
        return thread;
    }

    static long HeapInUse()
    {
        HeapFigures heap = mallinfo2();
        return heap.mapped + heap.allocated;
    }

    [DllImport("libc.so.6")]
    static extern HeapFigures mallinfo2();

    [StructLayout(LayoutKind.Sequential)]
    struct HeapFigures
    {
        public long arena, freeChunks, fastChunks, mappings, mapped, unused, fastBytes, allocated, free, trimmable;
    }
}
