// A receiver of event-bus events. eventIndex is the index of the event's record in
// EventBus.events, valid only during the call.
public interface IEventListener
{
    void OnEvent(int eventIndex);
}

// One subscription of the event bus: a listener and the key it listens to.
public struct EventSubscription
{
    public IEventListener listener;
    public int key;

    public EventSubscription(IEventListener listener, int key)
    {
        this.listener = listener;
        this.key = key;
    }
}
