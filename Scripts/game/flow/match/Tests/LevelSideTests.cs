using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

public class LevelSideTests
{
    class Listener : IEventListener
    {
        public readonly List<string> heard = new List<string>();

        public void OnEvent(int eventIndex)
        {
            heard.Add(EventBus.events[eventIndex].name);
        }
    }

    // The flow learns once, on the flow channel, that the level has started.
    [Test]
    IEnumerator TheReadyPosterTellsTheFlowOnceWhenTheLevelStarts()
    {
        var flow = new Listener();
        var screen = new Listener();
        EventBus.Subscribe(flow, MatchState.FlowEventKey);
        EventBus.Subscribe(screen, MatchController.ScreenEventKey);
        try
        {
            Fixture.Create("Level ready poster").AddComponent<LevelReadyPoster>();
            Assert.AreEqual(0, flow.heard.Count, "nothing before the level's first frame");
            for (int f = 0; f < 3; ++f)
                yield return null;
            Assert.AreEqual(GameNames.Events.LevelReadyEvent, string.Join("|", flow.heard.ToArray()), "once");
            Assert.AreEqual(0, screen.heard.Count, "not on the screen's channel");
        }
        finally
        {
            EventBus.Unsubscribe(flow);
            EventBus.Unsubscribe(screen);
        }
    }
}
