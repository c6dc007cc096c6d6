using VemtaEngine;

// The match state that shows the end of a level played to its goal: the music fades, a jingle
// plays, every seated player gets a status widget, the match panel shows the ranking and the star
// rating over the dimmed play view, and one usage event reports the match. Leaving, finishing or
// a tap on the panel's hub leaves the match.
public class LevelCompleteState : MatchState
{
    public const int SeatColours = 4;
    const float JingleVolume = 1f;
    static readonly int[] RemovalOrder = { 0, 3, 2, 1 };
    // Each of these leaves the match.
    static readonly EventNameTable s_LeaveEvents = new EventNameTable(
        GameNames.Events.LeaveMatchEvent, GameNames.Events.FinishEvent, GameNames.Events.DismissEvent);

    public PlayerStatusWidget[] statusWidgets = new PlayerStatusWidget[SeatColours];
    public MatchPanel matchPanel;
    public int entryCount;

    public LevelCompleteState(MatchController controller) : base(controller)
    {
    }

    protected override EventNameTable HandledEvents()
    {
        return s_LeaveEvents;
    }

    // Each of its names leaves the match.
    protected override void OnNamedEvent(int eventCase)
    {
        controller.LeaveMatch();
    }

    public override void Enter(object owner)
    {
        ++entryCount;
        if (controller.host != null)
            controller.host.StartMusicFade();
        SoundChannels.Play(GameNames.Channels.Jingle, Resources.Load(GameNames.Music.LevelComplete) as AudioClip, false,
                           JingleVolume);
        Listen();
        for (int colour = 0; colour < SeatColours; ++colour)
        {
            PlayerSlot slot = SlotOfColour(colour);
            if (slot != null)
                statusWidgets[colour] = new PlayerStatusWidget(controller, this, slot);
        }
        matchPanel = new MatchPanel(controller, FrameTable.GetFrame(MatchPanel.PlayFrame));
        controller.PreparePlayView();
        AnalyticsBinding.LogEvent(GameNames.Web.UsageLevelComplete, controller.AnalyticsParameters());
    }

    public override void Execute()
    {
    }

    // The veil goes with the results: a replay started from here must not play under it.
    public override void Exit()
    {
        if (matchPanel != null)
            matchPanel.Destroy();
        matchPanel = null;
        foreach (int colour in RemovalOrder)
        {
            if (statusWidgets[colour] != null)
                statusWidgets[colour].Remove();
            statusWidgets[colour] = null;
        }
        controller.ResetSprite();
        StopListening();
    }

    public PlayerSlot SlotOfColour(int colour)
    {
        for (int i = 0; i < controller.slots.Count && i < SeatColours; ++i)
        {
            PlayerSlot slot = controller.slots[i];
            if (slot != null && slot.ready && slot.seatColour == colour)
                return slot;
        }
        return null;
    }
}
