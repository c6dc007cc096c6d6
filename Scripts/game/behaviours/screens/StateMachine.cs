// A state of a StateMachine.
public interface IState
{
    void Enter(object owner);
    void Execute();
    void Exit();
}

// A state that does nothing.
public class NullState : IState
{
    public void Enter(object owner)
    {
    }

    public void Execute()
    {
    }

    public void Exit()
    {
    }
}

// An owner/current/previous/global state machine: Update executes the global state, then the
// current one; ChangeState exits the current state, remembers it as the previous one and enters
// the next.
public class StateMachine
{
    public object owner;
    public IState current;
    public IState previous;
    public IState global;

    public StateMachine(object owner)
    {
        this.owner = owner;
    }

    public IState GetCurrent()
    {
        return current;
    }

    public void SetCurrent(IState state)
    {
        current = state;
    }

    public IState GetPrevious()
    {
        return previous;
    }

    public void SetPrevious(IState state)
    {
        previous = state;
    }

    public IState GetGlobal()
    {
        return global;
    }

    public void SetGlobal(IState state)
    {
        global = state;
    }

    public void Update()
    {
        if (global != null)
            global.Execute();
        if (current != null)
            current.Execute();
    }

    // A null next leaves no current state and keeps the old one as the previous state.
    public void ChangeState(IState next)
    {
        if (current != null)
        {
            previous = current;
            current.Exit();
        }
        current = next;
        if (next != null)
            next.Enter(owner);
    }

    // A null next keeps the global state.
    public void ChangeGlobalState(IState next)
    {
        if (next == null)
            return;
        if (global != null)
            global.Exit();
        global = next;
        next.Enter(owner);
    }

    public void RevertToPrevious()
    {
        if (previous != null)
            ChangeState(previous);
    }

    public void ExitAll()
    {
        if (current != null)
            current.Exit();
        if (global != null)
            global.Exit();
    }
}
