using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The event bus is one static hub: every test unsubscribes its listeners and cancels what it
// left pending, so the next test finds it empty.
class EventBusTests
{
    const int Key = 901;
    const int OtherKey = 902;

    // Writes "name sub value (x, y, z)" for every event it hears; optional actions run inside OnEvent.
    class Recorder : IEventListener
    {
        public List<string> heard = new List<string>();
        public System.Action<int> inside;

        public void OnEvent(int eventIndex)
        {
            CEvent e = EventBus.events[eventIndex];
            heard.Add(e.name + " " + e.sub + " " + e.value + " " + e.position);
            if (inside != null)
                inside(eventIndex);
        }
    }

    static void Clean(params IEventListener[] listeners)
    {
        foreach (IEventListener listener in listeners)
            EventBus.Unsubscribe(listener);
        EventBus.CancelAllPending();
    }

    static int UsedEventSlots()
    {
        int used = 0;
        for (int i = 0; i < EventBus.eventCapacity; ++i)
            used += EventBus.eventFree[i] ? 0 : 1;
        return used;
    }

    [Test]
    void DefaultEventRecord()
    {
        CEvent e = new CEvent(7);
        Assert.AreEqual(0, e.key, "key");
        Assert.AreEqual(-1, e.sub, "sub");
        Assert.AreEqual(-1f, e.value, "value");
        Assert.AreEqual(Vector3.zero, e.position, 0f, "position");
        Assert.AreEqual("", e.name, "name, empty and not null");
        Assert.AreEqual(0f, e.due, "due");
    }

    [Test]
    void SendOverloadsFillWhatTheyDoNotTake()
    {
        Recorder recorder = new Recorder();
        EventBus.Subscribe(recorder, Key);
        Vector3 p = new Vector3(1f, 2f, 3f);
        EventBus.Send(Key, "a");
        EventBus.Send(Key, "b", 4);
        EventBus.Send(Key, "c", 2.5f);
        EventBus.Send(Key, "d", p);
        EventBus.Send(Key, "e", 4, 2.5f);
        EventBus.Send(Key, "f", 4, p);
        EventBus.Send(Key, "g", 4, 2.5f, p);
        EventBus.Send(OtherKey, "other key");
        Clean(recorder);
        string zero = Vector3.zero.ToString();
        string[] expected =
        {
            "a -1 -1 " + zero, "b 4 -1 " + zero, "c -1 2.5 " + zero, "d -1 -1 " + p,
            "e 4 2.5 " + zero, "f 4 -1 " + p, "g 4 2.5 " + p,
        };
        Assert.AreEqual(string.Join("|", expected), string.Join("|", recorder.heard.ToArray()), "heard");
        Assert.AreEqual(0, UsedEventSlots(), "slots used after the sends");
    }

    static string Names(Recorder recorder)
    {
        List<string> names = new List<string>();
        foreach (string line in recorder.heard)
            names.Add(line.Split(' ')[0]);
        recorder.heard.Clear();
        return string.Join(" ", names.ToArray());
    }

    // A post is delivered by the first update whose game time lies after its due time, so a delay
    // of 0 arrives with the next frame; one due at game time 0 exactly arrives too, and its slot
    // comes back.
    [Test]
    IEnumerator PostsArriveInTheFrameAfterTheyFallDue()
    {
        Recorder recorder = new Recorder();
        EventBus.Subscribe(recorder, Key);
        EventBus.Post(Key, "delay0", 1, 0f, Vector3.zero, 0f);
        EventBus.Post(Key, "dueAt0", 2, 0f, Vector3.zero, -Time.time);
        EventBus.Post(Key, "twoFrames", 3, 0f, Vector3.zero, 1.5f / 60f);
        EventBus.Update();
        Assert.AreEqual("dueAt0", Names(recorder), "posting frame");
        yield return 0;
        EventBus.Update();
        Assert.AreEqual("delay0", Names(recorder), "next frame");
        yield return 0;
        EventBus.Update();
        Assert.AreEqual("twoFrames", Names(recorder), "second frame");
        Assert.AreEqual(0, UsedEventSlots(), "slots used once everything arrived");
        Clean(recorder);
    }

    // Drops are logged: the first at once, later ones a second later with their count. The pool
    // is left empty whatever the outcome: 500 posts left pending would fail the tests after it.
    [Test]
    IEnumerator FullEventPoolDropsPostsAndSends()
    {
        Recorder recorder = new Recorder();
        EventBus.Subscribe(recorder, Key);
        try
        {
            for (int i = 0; i < 501; ++i)
                EventBus.Post(Key, "post " + i, i, 5f, new Vector3(1f, 1f, 1f), 100f);
            EventBus.Send(Key, "send while full");
            Assert.AreEqual(0, recorder.heard.Count, "a send with no free slot reaches nobody");
            LogCapture.Take(LogType.Warning, GameNames.Logs.EventPoolFull + Key + " post 500 (1 dropped)", 1);
            for (int frame = 0; frame < 60; ++frame)
                yield return 0;
            EventBus.Send(Key, "later send");
            LogCapture.Take(LogType.Warning, GameNames.Logs.EventPoolFull + Key + " later send (2 dropped)", 1);

            EventBus.FlushPending(Key);
            Assert.AreEqual(500, recorder.heard.Count, "posts kept");
            Assert.AreEqual("post 499 499 -1 " + Vector3.zero, recorder.heard[499],
                            "the 500th post, flushed with its key, name and sub only");
            Assert.AreEqual(0, UsedEventSlots(), "slots used after the flush");
            EventBus.Send(Key, "send after");
            Assert.AreEqual(501, recorder.heard.Count, "sends work again");
        }
        finally
        {
            Clean(recorder);
        }
    }

    [Test]
    void CancelsPickTheirEvents()
    {
        Recorder recorder = new Recorder();
        EventBus.Subscribe(recorder, Key);
        EventBus.Subscribe(recorder, OtherKey);
        EventBus.Post(Key, "key sub 1", 1, 0f, Vector3.zero, 0f);
        EventBus.Post(Key, "key sub 2", 2, 0f, Vector3.zero, 0f);
        EventBus.Post(OtherKey, "other sub 1", 1, 0f, Vector3.zero, 0f);
        EventBus.CancelPending(Key, 1);
        EventBus.FlushPending(Key);
        EventBus.FlushPending(OtherKey);
        Assert.AreEqual(2, recorder.heard.Count, "left after cancelling key 1 sub 1");
        Assert.IsTrue(recorder.heard[0].StartsWith("key sub 2") && recorder.heard[1].StartsWith("other sub 1"),
                      string.Join("|", recorder.heard.ToArray()));
        EventBus.Post(Key, "x", 1, 0f, Vector3.zero, 0f);
        EventBus.Post(OtherKey, "y", 1, 0f, Vector3.zero, 0f);
        EventBus.CancelPending(OtherKey);
        Assert.AreEqual(1, UsedEventSlots(), "only key's post left");
        EventBus.CancelAllPending();
        Assert.AreEqual(0, UsedEventSlots(), "none left");
        Clean(recorder);
    }

    // Listeners change the bus from inside OnEvent: an unsubscribed one hears nothing more, not
    // even from its other subscription to the same event; one subscribed during a dispatch at a
    // higher slot hears that dispatch; a nested send is delivered inside; flushing the key being
    // dispatched flushes only pending events, so the dispatch ends.
    [Test]
    void ListenersChangeTheBusFromInsideOnEvent()
    {
        Recorder joiner = new Recorder();
        Recorder leaving = new Recorder();
        Recorder late = new Recorder();
        Recorder nested = new Recorder();
        bool joined = false;
        joiner.inside = delegate(int index)
        {
            if (!joined)
                EventBus.Subscribe(late, Key);
            joined = true;
            EventBus.FlushPending(Key);
        };
        leaving.inside = delegate(int index)
        {
            EventBus.Unsubscribe(leaving);
            EventBus.Send(OtherKey, "nested");
        };
        EventBus.Subscribe(joiner, Key);
        EventBus.Subscribe(leaving, Key);
        EventBus.Subscribe(leaving, Key);
        EventBus.Subscribe(nested, OtherKey);
        EventBus.Send(Key, "first");
        EventBus.Send(Key, "second");
        Clean(joiner, leaving, late, nested);
        Assert.AreEqual("first second", Names(joiner), "joiner");
        Assert.AreEqual("first", Names(leaving), "leaving listener");
        Assert.AreEqual("first second", Names(late), "listener subscribed during the first dispatch");
        Assert.AreEqual("nested", Names(nested), "nested sends");
        Assert.AreEqual(0, UsedEventSlots(), "slots used");
    }

    [Test]
    void PostWithADelayThatIsNotANumberIsRefused()
    {
        Recorder recorder = new Recorder();
        EventBus.Subscribe(recorder, Key);
        EventBus.Post(Key, "nan", 0, 0f, Vector3.zero, float.NaN);
        EventBus.Post(Key, "infinite", 0, 0f, Vector3.zero, float.PositiveInfinity);
        LogCapture.Take(LogType.Error, GameNames.Logs.EventDelayNotFinite, 2);
        Assert.AreEqual(0, UsedEventSlots(), "slots used");
        Clean(recorder);
    }
}
