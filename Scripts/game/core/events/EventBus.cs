using VemtaEngine;

// A static publish-subscribe hub: listeners subscribe to an integer key and are called for every
// event sent with that key, at once (Send) or after a delay (Post, delivered by Update, which the
// root behaviour calls once a frame). Two fixed pools of 500 entries, created by the first
// Subscribe; a full pool drops the request. Re-entrant: listeners may send, post, subscribe and
// unsubscribe from OnEvent.
public static class EventBus
{
    const int Capacity = 500;

    public static EventSubscription[] subscriptions;
    public static bool[] subscriptionFree;
    // Highest subscription index ever used; never lowered.
    public static int highestSubscription = -1;
    public static CEvent[] events;
    public static bool[] eventFree;
    public static int subscriptionCapacity;
    public static int eventCapacity;
    // Set by Post, cleared when the event is delivered or cancelled. A pending event is told apart
    // by this flag rather than by a due time that is not 0, so that a post due at time 0 is still
    // delivered and its slot comes back.
    static bool[] eventPending;
    // A drop is logged at once, then at most once every DropLogFrames frames with the number of
    // drops since the last line: a game event lost without a word is hard to find, a line per drop
    // would bury the log.
    const int DropLogFrames = 60;
    static int dropLogFrame = -DropLogFrames;
    static int dropsSinceLog;

    public static void Init()
    {
        subscriptions = new EventSubscription[Capacity];
        subscriptionFree = new bool[Capacity];
        events = new CEvent[Capacity];
        eventFree = new bool[Capacity];
        eventPending = new bool[Capacity];
        for (int i = 0; i < Capacity; ++i)
        {
            subscriptionFree[i] = true;
            eventFree[i] = true;
            events[i] = new CEvent(0);
        }
        highestSubscription = -1;
        subscriptionCapacity = Capacity;
        eventCapacity = Capacity;
    }

    public static void Subscribe(IEventListener listener, int key)
    {
        if (listener == null)
            return;
        if (subscriptions == null)
            Init();
        for (int i = 0; i < subscriptionCapacity; ++i)
        {
            if (!subscriptionFree[i])
                continue;
            subscriptions[i] = new EventSubscription(listener, key);
            subscriptionFree[i] = false;
            if (i > highestSubscription)
                highestSubscription = i;
            return;
        }
    }

    public static void Unsubscribe(IEventListener listener)
    {
        for (int i = 0; i <= highestSubscription; ++i)
        {
            if (!subscriptionFree[i] && subscriptions[i].listener == listener)
            {
                subscriptionFree[i] = true;
                subscriptions[i].listener = null;
            }
        }
    }

    public static void Send(int key, string name)
    {
        Send(key, name, -1, -1f, Vector3.zero);
    }

    public static void Send(int key, string name, int sub)
    {
        Send(key, name, sub, -1f, Vector3.zero);
    }

    public static void Send(int key, string name, float value)
    {
        Send(key, name, -1, value, Vector3.zero);
    }

    public static void Send(int key, string name, Vector3 position)
    {
        Send(key, name, -1, -1f, position);
    }

    public static void Send(int key, string name, int sub, float value)
    {
        Send(key, name, sub, value, Vector3.zero);
    }

    public static void Send(int key, string name, int sub, Vector3 position)
    {
        Send(key, name, sub, -1f, position);
    }

    // Delivers at once to every subscription of the key, in slot order.
    public static void Send(int key, string name, int sub, float value, Vector3 position)
    {
        int e = TakeEventSlot();
        if (e < 0)
        {
            LogDrop(key, name);
            return;
        }
        Write(e, key, name, sub, value, position, 0f);
        Dispatch(e);
        FreeEvent(e);
    }

    // Delivered by the first Update whose game time lies strictly after now + delay.
    public static void Post(int key, string name, int sub, float value, Vector3 position, float delay)
    {
        if (float.IsNaN(delay) || float.IsInfinity(delay))
        {
            Debug.LogError(GameNames.Logs.EventDelayNotFinite + key);
            return;
        }
        int e = TakeEventSlot();
        if (e < 0)
        {
            LogDrop(key, name);
            return;
        }
        Write(e, key, name, sub, value, position, Time.time + delay);
        eventPending[e] = true;
    }

    public static void Update()
    {
        if (events == null)
            return;
        float now = Time.time;
        for (int i = 0; i < eventCapacity; ++i)
        {
            if (eventFree[i] || !eventPending[i] || !(events[i].due < now))
                continue;
            DeliverInPlace(i);
        }
    }

    public static void CancelAllPending()
    {
        CancelWhere(false, 0, false, 0);
    }

    public static void CancelPending(int key)
    {
        CancelWhere(true, key, false, 0);
    }

    public static void CancelPending(int key, int sub)
    {
        CancelWhere(true, key, true, sub);
    }

    // Sends every pending event of the key at once, with its key, name and sub-code only. Events
    // being delivered right now are not pending and are left alone: flushing them again from a
    // listener would repeat them without end.
    public static void FlushPending(int key)
    {
        if (events == null)
            return;
        for (int i = 0; i < eventCapacity; ++i)
        {
            if (eventFree[i] || !eventPending[i] || events[i].key != key)
                continue;
            events[i].value = -1f;
            events[i].position = Vector3.zero;
            DeliverInPlace(i);
        }
    }

    // A posted event is dispatched from its own slot, so that delivery needs no second slot and
    // works with a full pool. The slot stays taken during the dispatch but is no longer pending, so
    // listeners cancelling or flushing from OnEvent leave it alone.
    static void DeliverInPlace(int e)
    {
        eventPending[e] = false;
        events[e].due = 0f;
        Dispatch(e);
        FreeEvent(e);
    }

    static void CancelWhere(bool matchKey, int key, bool matchSub, int sub)
    {
        if (events == null)
            return;
        for (int i = 0; i < eventCapacity; ++i)
        {
            if (eventFree[i] || !eventPending[i])
                continue;
            if ((matchKey && events[i].key != key) || (matchSub && events[i].sub != sub))
                continue;
            FreeEvent(i);
        }
    }

    static void Dispatch(int e)
    {
        int key = events[e].key;
        for (int i = 0; i <= highestSubscription; ++i)
        {
            if (!subscriptionFree[i] && subscriptions[i].key == key)
                subscriptions[i].listener.OnEvent(e);
        }
    }

    static int TakeEventSlot()
    {
        for (int i = 0; i < eventCapacity; ++i)
        {
            if (eventFree[i])
                return i;
        }
        return -1;
    }

    static void LogDrop(int key, string name)
    {
        ++dropsSinceLog;
        int frame = Time.frameCount;
        if (frame - dropLogFrame < DropLogFrames)
            return;
        Debug.LogWarning(GameNames.Logs.EventPoolFull + key + " " + name + " (" + dropsSinceLog + " dropped)");
        dropLogFrame = frame;
        dropsSinceLog = 0;
    }

    static void Write(int e, int key, string name, int sub, float value, Vector3 position, float due)
    {
        events[e].key = key;
        events[e].name = name;
        events[e].sub = sub;
        events[e].value = value;
        events[e].position = position;
        events[e].due = due;
        eventFree[e] = false;
        eventPending[e] = false;
    }

    static void FreeEvent(int e)
    {
        events[e].due = 0f;
        eventPending[e] = false;
        eventFree[e] = true;
    }
}
