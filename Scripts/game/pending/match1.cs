// Declarations another share of the game defines; removed when both land.
using System.Collections.Generic;
using VemtaEngine;

public class SetupState : IState
{
    public List<string> calls = new List<string>();
    public bool closedMenuShowing;
    public bool settled = true;

    public SetupState(MatchController controller) { }
    public void Enter(object owner) { calls.Add("Enter"); }
    public void Execute() { }
    public void Exit() { calls.Add("Exit"); }
    public void StartLevel(int level, int playerCount) { calls.Add("StartLevel " + level + " " + playerCount); }
    public void StartLevelKeepCount(int level) { calls.Add("StartLevelKeepCount " + level); }
    public void StartPractice(int level) { calls.Add("StartPractice " + level); }
    public void SeatPlayers(int playerCount) { calls.Add("SeatPlayers " + playerCount); }
    public void BeginLevelLoad() { calls.Add("BeginLevelLoad"); }
    public bool IsClosedMenuShowing() { return closedMenuShowing; }
    public bool IsSettled() { return settled; }
    public void ForwardToClosedMenuA(PlayerSlot slot) { calls.Add("ForwardToClosedMenuA"); }
    public void ForwardToClosedMenuB(PlayerSlot slot) { calls.Add("ForwardToClosedMenuB"); }
    public void ForwardSlotToPlayers(PlayerSlot slot) { calls.Add("ForwardSlotToPlayers"); }
}

public class LevelCompleteState : IState
{
    public int entered;
    public LevelCompleteState(MatchController controller) { }
    public void Enter(object owner) { ++entered; }
    public void Execute() { }
    public void Exit() { }
}

public class ResultState : IState
{
    public int entered;
    public ResultState(MatchController controller) { }
    public void Enter(object owner) { ++entered; }
    public void Execute() { }
    public void Exit() { }
}

public class NoticeState : IState
{
    public NoticeState(MatchController controller) { }
    public void Enter(object owner) { }
    public void Execute() { }
    public void Exit() { }
}

public partial class MatchController
{
    public void Announce(string text) { announcements.Enqueue(text); }
    public void ShowAnnouncement(string text) { }
    public void AnnounceLevelStart() { Record("AnnounceLevelStart", 0); }
    public void AnnounceRound(int n) { Record("AnnounceRound", n); }
    public void PreparePlayView() { Record("PreparePlayView", 0); }
    public void ResetSprite() { Record("ResetSprite", 0); }
}

public static class PendingSeatDisplays
{
    public static Vector3 GetAnchor(this LevelBar bar) { return Vector3.zero; }
    public static void Clear(this LevelBar bar) { }
    public static void Hide(this ScoreLabel label) { }
    public static void Destroy(this OptionPanel panel) { }
}
