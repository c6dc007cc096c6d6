// A step of the match flow, run by the match's state machine or by the set-up's nested one: a flow
// state that works with the match controller it was made with.
public abstract class MatchState : FlowState
{
    public MatchController controller;

    protected MatchState(MatchController controller)
    {
        this.controller = controller;
    }
}
