// Declarations another share of the game defines; removed when both land.
using System.Collections.Generic;
using VemtaEngine;

public partial class MatchController
{
    public EntityManager frontEntities;
    public SpriteBatch frontSprites;
    public MatchClient levelObject;
    public Queue<string> announcements = new Queue<string>(5);
    public float nextAnnouncementTime;
    public StateMachine flow;
    public SetupState setupState;
    public NoticeState noticeState;

    public void LeaveMatch() { Record("LeaveMatch", 0); }
    public void ApplyChoice(int count) { Record("ApplyChoice", count); }
    public void PrepareSlots() { Record("PrepareSlots", 0); }
    public void ResetResults() { Record("ResetResults", 0); }
    public void ActivatePlayers() { Record("ActivatePlayers", 0); }
    public void ClearSlotStats() { Record("ClearSlotStats", 0); }
    public Dictionary<string, string> AnalyticsRunParameters() { return new Dictionary<string, string>(); }
}

public class IdleState : IState
{
    public IdleState(MatchController controller) { }
    public void Enter(object owner) { }
    public void Execute() { }
    public void Exit() { }
}

public partial class MatchPlayers : IState, IEventListener
{
    public MatchPlayers() { }
    public MatchPlayers(MatchController controller) { }
    public void Enter(object owner) { }
    public void Execute() { }
    public void Exit() { }
    public void OnEvent(int eventIndex) { }
    public void CreatePanelForSlot(PlayerSlot slot) { calls.Add("CreatePanelForSlot " + slot.seat); }
}

public partial class OptionPanel
{
    public void Build() { }
}

public class CountdownState : IState, IEventListener
{
    public bool firstEntry = true;
    public CountdownState(MatchController controller) { }
    public void Enter(object owner) { }
    public void Execute() { }
    public void Exit() { }
    public void OnEvent(int eventIndex) { }
    public void ArmSlot(PlayerSlot slot) { }
    public void AttachDisplays(PlayerSlot slot) { }
    public void MarkSeat(PlayerSlot slot) { }
}

public class RotaryDial
{
    public void Destroy() { }
}

public class MatchPanel : RotaryDial
{
    public MatchPanel(MatchController controller, FFrame frame) { }
}

public class PlayerStatusWidget
{
    public PlayerStatusWidget(MatchController controller, ResultState owner, PlayerSlot slot) { }
    public void Remove() { }
}
