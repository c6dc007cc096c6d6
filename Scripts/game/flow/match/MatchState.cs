// A step of the match flow, run by the match's state machine or by the set-up's nested one.
// While entered it listens to the match-flow events and reacts to the names its class handles,
// in the order of its own case list; every other name is ignored.
// Operations: OnEvent, Enter, Execute, Exit; subclasses give HandledEvents and OnNamedEvent.
public abstract class MatchState : IState, IEventListener
{
    // The event key of the match-flow events that states hear.
    public const int FlowEventKey = 4;

    public MatchController controller;

    protected MatchState(MatchController controller)
    {
        this.controller = controller;
    }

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

    // The table of a state that handles no names.
    protected static readonly EventNameTable NoEvents = new EventNameTable();

    protected void Listen()
    {
        EventBus.Subscribe(this, FlowEventKey);
    }

    protected void StopListening()
    {
        EventBus.Unsubscribe(this);
    }
}
