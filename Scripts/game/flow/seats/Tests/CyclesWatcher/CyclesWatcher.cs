using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The game started as its start scene starts it, then watched while the scripted input plays it:
// each time the main menu becomes the current screen, and once the scene it loads has settled,
// the watcher logs what a match could leave behind (AudioSources, the screens' live entities,
// event-bus listeners, kept and all live objects). The first match may make what the game keeps for
// good (the clip player's one AudioSource on the kept camera), so the counts after it are the
// baseline: the test fails unless every later main menu shows them again. It ends once the
// scenario's last screenshot is taken.
class CyclesWatcher
{
    const int MenusToSee = 4;
    // The main menu after the first match (counted from 0).
    const int BaselineMenu = 1;
    // Half a second: past the menu scene's load, before the input's next tap on a level.
    const int SettleFrames = 30;
    // The scenario's last screenshot is of frame 4399: the run goes on past it.
    const int EndFrame = 4420;
    const int FrameLimit = 6000;

    [Test]
    IEnumerator MenuCountsStayAcrossMatches()
    {
        StartSceneObjects.KeepRunner(FrameLimit);
        GameRoot root = StartSceneObjects.Build();

        List<string> counts = new List<string>();
        bool wasMainMenu = false;
        int settleAt = -1;
        while (counts.Count < MenusToSee)
        {
            yield return 0;
            MenuScreen menu = root.screenHost.menu;
            bool mainMenu = menu != null && menu.active && menu.machine != null && menu.machine.current == menu.mainMenu;
            if (mainMenu && !wasMainMenu)
                settleAt = Time.frameCount + SettleFrames;
            wasMainMenu = mainMenu;
            if (mainMenu && Time.frameCount == settleAt)
            {
                counts.Add(Counts(root.screenHost));
                Debug.Log("Main menu " + counts.Count + " at frame " + Time.frameCount + ": " + counts[counts.Count - 1]);
            }
        }
        for (int i = BaselineMenu + 1; i < counts.Count; ++i)
            Assert.AreEqual(counts[BaselineMenu], counts[i], "the counts at main menu " + (i + 1) + " against the first match's");
        while (Time.frameCount < EndFrame)
            yield return 0;
        // The game's own error lines are the scenario's to judge, from the log: the watcher is
        // about the counts. Exceptions and failed asserts still fail it.
        LogCapture.Take(LogType.Error, "", LogCapture.Count(LogType.Error, ""));
    }

    static string Counts(ScreenHost host)
    {
        int entities = 0;
        if (host.menu != null && host.menu.entities != null)
            entities += host.menu.entities.liveCount;
        if (host.match != null && host.match.entities != null)
            entities += host.match.entities.liveCount;
        if (host.match != null && host.match.frontEntities != null)
            entities += host.match.frontEntities.liveCount;
        int listeners = 0;
        string listenerKinds = "";
        for (int i = 0; i <= EventBus.highestSubscription; ++i)
        {
            if (EventBus.subscriptionFree[i])
                continue;
            ++listeners;
            IEventListener listener = EventBus.subscriptions[i].listener;
            listenerKinds += (listenerKinds.Length > 0 ? " " : "") + (listener != null ? listener.GetType().Name : "null") +
                             "@" + EventBus.subscriptions[i].key;
        }
        return "audio sources " + Object.FindObjectsOfType(typeof(AudioSource)).Length + ", entities " + entities +
               ", listeners " + listeners + " (" + listenerKinds + "), kept objects " + Object.FindObjectsOfType(typeof(PersistentObject)).Length +
               ", objects " + Object.FindObjectsOfType(typeof(GameObject)).Length;
    }
}
