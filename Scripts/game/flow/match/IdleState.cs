// The set-up's sub-state that shows nothing and hears nothing.
public class IdleState : IState
{
    public IdleState(MatchController controller)
    {
    }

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
