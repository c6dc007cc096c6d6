using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The three small states: loading, notice and menu.
public class MenuStateTests
{
    static float HalfWidth { get { return Screen.width * 0.5f; } }
    static float HalfHeight { get { return Screen.height * 0.5f; } }

    static FEntity EntityOf(SetupStateHarness harness, HostedEntityBehaviour widget)
    {
        return harness.controller.entities.entities[widget.entityIndex];
    }

    // From a loaded level whose seats are ready: the countdown shows.
    static SetupStateHarness Seated()
    {
        SetupStateHarness harness = new SetupStateHarness();
        harness.setup.StartLevel(1, 4);
        SetupStateHarness.TakeLoadOf(1);
        SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
        SetupStateHarness.Send(GameNames.Events.SeatsReadyEvent);
        return harness;
    }

    [Test]
    public void LoadingShowsItsTextAndDropsWaitingAnnouncements()
    {
        SetupStateHarness harness = Seated();
        try
        {
            int texts = SetupStateHarness.LiveSprites(harness.controller.textLayer.batch);
            harness.controller.announcements.Enqueue("queued before the load");
            SetupStateHarness.Send(GameNames.Events.RestartLevelEvent);
            SetupStateHarness.TakeLoadOf(1);
            Assert.AreEqual("LoadingState", harness.SubState(), "loading");
            Assert.AreEqual(0, harness.controller.announcements.Count, "announcements dropped");
            Assert.IsTrue(SetupStateHarness.LiveSprites(harness.controller.textLayer.batch) > texts, "text shown");
            // Whatever is posted while it shows reaches only the set-up.
            SetupStateHarness.Send(GameNames.Events.OpenMenuEvent);
            Assert.AreEqual("MenuState", harness.SubState(), "the set-up still answers");
            SetupStateHarness.Send(GameNames.Events.CloseMenuEvent);
            Assert.AreEqual(texts, SetupStateHarness.LiveSprites(harness.controller.textLayer.batch), "text gone");
        }
        finally
        {
            harness.Done();
        }
    }

    [Test]
    public void NoticeEnteredTwiceShowsOneTextAndOneButton()
    {
        SetupStateHarness harness = new SetupStateHarness();
        try
        {
            NoticeState notice = harness.controller.noticeState;
            int entities = harness.LiveEntities();
            int texts = SetupStateHarness.LiveSprites(harness.controller.textLayer.batch);
            harness.controller.flow.ChangeState(notice);
            int shownEntities = harness.LiveEntities();
            int shownTexts = SetupStateHarness.LiveSprites(harness.controller.textLayer.batch);
            Assert.AreEqual(entities + 1, shownEntities, "one button");
            Assert.AreEqual(new Vector3(0f, HalfHeight - 24f, 0f), EntityOf(harness, notice.leaveButton).position, 0.001f,
                            "leave button at the top");
            Assert.AreEqual(1f, EntityOf(harness, notice.leaveButton).visual.scale, 0.0001, "shown at full size");

            harness.controller.flow.ChangeState(harness.setup);
            Assert.AreEqual(entities, harness.LiveEntities(), "button removed");
            Assert.AreEqual(1, harness.Calls("ResetSprite 0"), "play view reset");
            harness.controller.flow.ChangeState(notice);
            Assert.AreEqual(shownEntities, harness.LiveEntities(), "one button again");
            Assert.AreEqual(shownTexts, SetupStateHarness.LiveSprites(harness.controller.textLayer.batch), "one text again");
            Assert.IsTrue(shownTexts > texts, "the notice has text");
            Assert.AreEqual(1, SetupStateHarness.Subscriptions(notice), "listening once");

            SetupStateHarness.Send(GameNames.Events.DismissEvent);
            Assert.AreEqual(0, harness.Leaves(), "other names do nothing");
            SetupStateHarness.Send(GameNames.Events.LeaveMatchEvent);
            Assert.AreEqual(1, harness.Leaves(), "leave");
        }
        finally
        {
            harness.Done();
        }
    }

    [Test]
    public IEnumerator MenuSlidesItsLeaveButtonInAndShowsCloseUpsideDown()
    {
        SetupStateHarness harness = Seated();
        try
        {
            SetupStateHarness.Send(GameNames.Events.OpenMenuEvent);
            MenuState menu = harness.setup.menu;
            Assert.AreEqual("MenuState", harness.SubState(), "menu open");
            Assert.IsNotNull(menu.matchPanel, "the match panel shows");
            Assert.AreEqual(1, harness.Calls("PreparePlayView 0"), "play view dimmed");
            FEntity close = EntityOf(harness, menu.closeButton);
            Assert.AreEqual(new Vector3(0f, HalfHeight - 24f, 0f), close.position, 0.001f, "close at the top centre");
            Assert.AreEqual(180f, close.rotation.z, 0.001, "close upside down");
            Assert.AreEqual(0.5f, close.visual.scale, 0.0001, "close at half size");
            Assert.AreEqual(100f, close.touch.hitRadius, 0.001, "close's touch circle");
            Assert.IsFalse(close.touch.consumeTouches, "close lets touches through");

            Vector3 rest = new Vector3(-HalfWidth + 70f, 0f, 0f);
            yield return harness.Frames(1);
            Assert.IsTrue(EntityOf(harness, menu.leaveButton).position.x < rest.x - 900f, "leave starts off screen");
            yield return harness.Seconds(0.25f);
            float halfway = EntityOf(harness, menu.leaveButton).position.x;
            Assert.IsTrue(halfway > rest.x - 700f && halfway < rest.x - 300f, "leave slides linearly: " + halfway);
            yield return harness.Seconds(0.3f);
            Assert.AreEqual(rest, EntityOf(harness, menu.leaveButton).position, 0.001f, "leave at rest after 0.5 s");
        }
        finally
        {
            harness.Done();
        }
    }

    [Test]
    public void DismissClosesTheMenuWithinItsDispatch()
    {
        SetupStateHarness harness = Seated();
        try
        {
            int entities = harness.LiveEntities();
            SetupStateHarness.Send(GameNames.Events.OpenMenuEvent);
            MenuState menu = harness.setup.menu;
            SetupStateHarness.Send(GameNames.Events.DismissEvent);
            LogCapture.Take(LogType.Log, GameNames.Logs.MenuDismissed, 1);
            Assert.AreEqual("CountdownState", harness.SubState(), "back to the countdown");
            Assert.AreEqual(0, SetupStateHarness.Subscriptions(menu), "menu no longer listening");
            Assert.IsNull(menu.matchPanel, "panel gone");
            Assert.AreEqual(entities, harness.LiveEntities(), "both buttons gone");
            Assert.AreEqual(1, harness.Calls("ResetSprite 0"), "play view reset");
            // The close event raised by the menu was heard by everyone listening.
            Assert.AreEqual(1, harness.events.FindAll(e => e == "4 " + GameNames.Events.CloseMenuEvent).Count,
                            "one close event");
        }
        finally
        {
            harness.Done();
        }
    }
}
