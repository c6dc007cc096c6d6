// A step of the game's flow run by a state machine: the match's states and the front end's. While
// entered it listens to the flow events and reacts to the names its class handles, in the order of
// its own case list; every other name, a record without a name and an index outside the bus's pool
// are ignored. Operations: OnEvent, Enter, Execute, Exit; subclasses give HandledEvents and
// OnNamedEvent.
public abstract class FlowState : IState, IEventListener
{
    // The event key of the flow events that states hear.
    public const int FlowEventKey = 4;

    // The table of a state that handles no names.
    protected static readonly EventNameTable NoEvents = new EventNameTable();

    public void OnEvent(int eventIndex)
    {
        int eventCase = HandledEvents().CaseAt(eventIndex);
        if (eventCase >= 0)
            OnNamedEvent(eventCase);
    }

    public abstract void Enter(object owner);

    public virtual void Execute()
    {
    }

    public abstract void Exit();

    // The class-wide table of the names this state handles (one static per class).
    protected abstract EventNameTable HandledEvents();

    // Runs the case of a handled name; a change of state asked here happens before it returns.
    protected abstract void OnNamedEvent(int eventCase);

    protected void Listen()
    {
        EventBus.Subscribe(this, FlowEventKey);
    }

    protected void StopListening()
    {
        EventBus.Unsubscribe(this);
    }
}
