using VemtaEngine;
using VemtaTesting;

public class ResultStateTests
{
    static ResultState Enter(SetupStateHarness harness, params int[] readySeats)
    {
        foreach (int seat in readySeats)
            harness.controller.slots[seat].ready = true;
        ResultState result = new ResultState(harness.controller);
        harness.controller.flow.ChangeState(result);
        return result;
    }

    [Test]
    public void EveryoneOutShowsAWidgetPerSeatedColourAndALeaveButton()
    {
        SetupStateHarness harness = new SetupStateHarness();
        try
        {
            int entities = harness.LiveEntities();
            // Seat 0 claims colour 3 as well: the first seat of a colour in seat order shows it.
            harness.controller.slots[0].seatColour = 3;
            ResultState result = Enter(harness, 1, 3);
            Assert.AreEqual(2, result.playerCount, "two players seated");
            for (int colour = 0; colour < 4; ++colour)
                Assert.AreEqual(colour == 1 || colour == 3, result.statusWidgets[colour] != null, "widget " + colour);
            Assert.IsTrue(result.SlotOfColour(3) == harness.controller.slots[3], "a seat that is not ready shows nothing");
            harness.controller.slots[0].ready = true;
            Assert.IsTrue(result.SlotOfColour(3) == harness.controller.slots[0], "the lower seat of a colour");
            Assert.AreEqual(entities + 4, harness.LiveEntities(), "a leave button, the panel and two widgets");
            FEntity leave = harness.controller.entities.entities[result.leaveButton.entityIndex];
            Assert.AreEqual(new Vector3(-Screen.width * 0.5f + 70f, 0f, 0f), leave.position, 0.001f, "at the left edge");
            Assert.AreEqual(1f, leave.visual.scale, 0.0001, "full size");
            Assert.AreEqual(1, harness.Calls("PreparePlayView 0"), "play view dimmed");

            harness.controller.flow.ChangeState(harness.setup);
            Assert.AreEqual(entities, harness.LiveEntities(), "Exit removes the button, the panel and the widgets");
            Assert.AreEqual(0, SetupStateHarness.Subscriptions(result), "no longer listening");
            Assert.IsNull(result.matchPanel, "panel gone");
            Assert.IsTrue(result.statusWidgets[1] == null && result.statusWidgets[3] == null, "widgets gone");
            Assert.AreEqual(1, harness.Calls("ResetSprite 0"), "play view reset");
            harness.controller.flow.ChangeState(result);
            Assert.AreEqual(2, result.entryCount, "entries counted");
            result.BuildButtons();
            harness.controller.flow.ChangeState(harness.setup);
            Assert.AreEqual(entities, harness.LiveEntities(), "Exit removes the retry buttons too");
        }
        finally
        {
            harness.Done();
        }
    }

    [Test]
    public void HubTapReplaysThroughTheControllerAndLeaveAndReloadGoOn()
    {
        SetupStateHarness harness = new SetupStateHarness();
        try
        {
            ResultState result = Enter(harness, 0);
            SetupStateHarness.Send(GameNames.Events.DismissEvent);
            Assert.AreEqual(1, harness.events.FindAll(e => e == "3 " + GameNames.Events.ReplayLevelEvent).Count,
                            "replay asked of the controller");
            Assert.AreEqual(0, harness.events.FindAll(e => e == "4 " + GameNames.Events.ReplayLevelEvent).Count,
                            "not of the states");
            Assert.AreEqual(Time.time + 6f, harness.controller.nextAnnouncementTime, 0.0001, "announcements wait 6 s");
            Assert.AreEqual(0, harness.Leaves(), "no leave");

            SetupStateHarness.Send(GameNames.Events.LeaveMatchEvent);
            Assert.AreEqual(1, harness.Leaves(), "leave");
            harness.host.currentLevel = 5;
            SetupStateHarness.Send(GameNames.Events.ReloadLevelEvent);
            LogCapture.Take(LogType.Log, GameNames.Events.ReloadLevelEvent, 1);
            Assert.IsTrue(harness.host.switching, "the host restarts the match at its next step");
            Assert.AreEqual(5, harness.host.currentLevel, "on the same level");
            Assert.IsTrue(harness.controller.flow.current == result, "the results stay until then");
        }
        finally
        {
            harness.Done();
        }
    }
}
