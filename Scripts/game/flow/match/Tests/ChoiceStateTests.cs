using System.Collections;
using VemtaEngine;
using VemtaTesting;

// Played twice: on a device of full size and, as ManagedLibraries.GameFlowSmallDevice, on a small
// phone, where the state shows two choices and a caption.
public class ChoiceStateTests
{
    static readonly string[] ChoiceEvents =
    {
        GameNames.Events.Choice1Event, GameNames.Events.Choice2Event, GameNames.Events.Choice3Event,
        GameNames.Events.Choice4Event,
    };

    static SetupStateHarness Choosing()
    {
        SetupStateHarness harness = new SetupStateHarness();
        harness.setup.StartLevel(1, 4);
        SetupStateHarness.TakeLoadOf(1);
        SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
        Assert.AreEqual("ChoiceState", harness.SubState(), "choosing");
        return harness;
    }

    static Vector3 PositionOf(SetupStateHarness harness, PushButton button)
    {
        return harness.controller.entities.entities[button.entityIndex].position;
    }

    [Test]
    public void PickReachesTheControllerWithinItsOwnDispatch()
    {
        for (int n = 1; n <= 4; ++n)
        {
            SetupStateHarness harness = Choosing();
            try
            {
                SetupStateHarness.Send(ChoiceEvents[n - 1]);
                Assert.AreEqual(1, harness.Calls("ApplyChoice " + n), "choice " + n + " applied at once");
                // Applying the choice seats that many players at once, and nothing else follows.
                Assert.AreEqual(TracedMatchController.Of(harness.controller).Count - 2, TracedMatchController.Of(harness.controller).IndexOf("ApplyChoice " + n),
                                "choice " + n + ": applied");
                Assert.AreEqual("SeatPlayers " + n, TracedMatchController.Of(harness.controller)[TracedMatchController.Of(harness.controller).Count - 1],
                                "choice " + n + ": the seating follows last");
                Assert.AreEqual("MatchPlayers", harness.SubState(), "choice " + n + ": the players take their seats");
                Assert.AreEqual(0, harness.Leaves(), "choice " + n + ": the match goes on");
                Assert.AreEqual(n, harness.setup.choice.choice, "choice " + n + " kept");
                // The pick's confirmation was heard inside the pick's own dispatch.
                int pick = harness.events.IndexOf("4 " + ChoiceEvents[n - 1]);
                int confirm = harness.events.IndexOf("4 " + GameNames.Events.ChoiceConfirmEvent);
                Assert.IsTrue(pick >= 0 && confirm == pick + 1, "choice " + n + ": confirmation follows the pick");
            }
            finally
            {
                harness.Done();
            }
        }
    }

    [Test]
    public IEnumerator BackLeavesHalfASecondLaterWithoutApplyingAChoice()
    {
        SetupStateHarness harness = Choosing();
        try
        {
            ChoiceState choice = harness.setup.choice;
            int chosen = choice.choice;
            int applied = TracedMatchController.Of(harness.controller).Count;
            SetupStateHarness.Send(GameNames.Events.ChoiceBackEvent);
            Assert.IsTrue(choice.busy && choice.leaving, "sliding out");
            SetupStateHarness.Send(GameNames.Events.Choice2Event);
            SetupStateHarness.Send(GameNames.Events.ChoiceBackEvent);
            Assert.AreEqual(chosen, choice.choice, "a pick while sliding is ignored");
            Assert.AreEqual("ChoiceState", harness.SubState(), "still choosing while sliding");
            yield return harness.Seconds(0.4f);
            Assert.AreEqual(applied, TracedMatchController.Of(harness.controller).Count, "nothing within 0.4 s");
            yield return harness.Seconds(0.2f);
            Assert.AreEqual(1, harness.Leaves(), "left once after 0.5 s");
            Assert.AreEqual(applied + 1, TracedMatchController.Of(harness.controller).Count, "and nothing else: no choice applied");
            Assert.AreEqual(ChoiceState.OptionPosition(1) + new Vector3(1000f, 0f, 0f),
                            PositionOf(harness, choice.choiceButton1), 0.01f, "option 1 slid out");
            Assert.AreEqual(ChoiceState.OptionPosition(2) + new Vector3(1000f, 0f, 0f),
                            PositionOf(harness, choice.choiceButton2), 0.01f, "option 2 slid out");
        }
        finally
        {
            harness.Done();
        }
    }

    [Test]
    public void ShowsFourChoicesOrTwoAndTheCaptionAndExitRemovesWhatItShowed()
    {
        SetupStateHarness harness = new SetupStateHarness();
        try
        {
            harness.setup.StartLevel(1, 4);
            SetupStateHarness.TakeLoadOf(1);
            int entities = harness.LiveEntities();
            SetupStateHarness.Send(GameNames.Events.LevelReadyEvent);
            int choosingTexts = SetupStateHarness.LiveSprites(harness.controller.textLayer.batch);
            ChoiceState choice = harness.setup.choice;
            bool small = harness.host.IsSmallDevice();
            Assert.AreEqual(small, choice.IsSmallDevice(), "device class");
            Assert.AreEqual(new Vector3(-150f, 150f, 0f), PositionOf(harness, choice.choiceButton1), 0.001f, "option 1");
            Assert.AreEqual(new Vector3(150f, 150f, 0f), PositionOf(harness, choice.choiceButton2), 0.001f, "option 2");
            Assert.AreEqual(new Vector3(Screen.width * 0.5f + 120f, 0f, 0f), PositionOf(harness, choice.leaveButton),
                            0.001f, "leave button just off the right edge");
            Assert.AreEqual(4500f, choice.batch.meshObject.transform.position.z, 0.001, "own batch behind the text");
            if (small)
            {
                Assert.IsNull(choice.choiceButton3, "no option 3");
                Assert.IsNull(choice.choiceButton4, "no option 4");
                Assert.AreEqual(entities + 3, harness.LiveEntities(), "two choices and leave");
                Assert.IsTrue(choice.captionSprite >= 0, "caption shown");
            }
            else
            {
                Assert.AreEqual(new Vector3(-150f, -150f, 0f), PositionOf(harness, choice.choiceButton3), 0.001f,
                                "option 3");
                Assert.AreEqual(new Vector3(150f, -150f, 0f), PositionOf(harness, choice.choiceButton4), 0.001f,
                                "option 4");
                Assert.AreEqual(entities + 5, harness.LiveEntities(), "four choices and leave");
            }
            SetupStateHarness.Send(GameNames.Events.SeatsReadyEvent);
            Assert.AreEqual(entities + 1, harness.LiveEntities(), "every button removed: the countdown's menu button only");
            // The countdown shows no text: what the choice showed beyond it was its caption.
            int texts = SetupStateHarness.LiveSprites(harness.controller.textLayer.batch);
            Assert.AreEqual(small, choosingTexts > texts, "a caption only on a small device");
            Assert.IsNull(choice.batch, "own batch destroyed");
            Assert.IsFalse(choice.busy, "not busy");
        }
        finally
        {
            harness.Done();
        }
    }
}
