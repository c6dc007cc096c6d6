using System.Collections;
using System.Runtime.InteropServices;
using VemtaEngine;
using VemtaTesting;

// Brings the shipped game into one of its busiest pictures and holds it there while the native
// side of bench/GameFrameBench.cpp measures the frames. The game is started as its start scene
// starts it and played from the title by touches; the picture asked for is
//   1: the main menu;
//   2: level 6 with four players in its last wave, the boss with its reinforcements;
//   3: level 5 with four players and the match's cap of enemies, its largest wave;
//   10 + N: none, level N's load only.
// Every level it starts tells the frames from the card's tap to the level's first drawn frame.
// The players cannot be hurt, so that the match goes on while it is measured.
class GameFrameBench
{
    const int FrameLimit = 20000;
    const int WaitFrames = 4000;
    const int MainMenu = 1;
    const int BossWave = 2;
    const int LargestWave = 3;

    [DllImport("__Internal")]
    static extern int GameFrameBenchPicture();
    [DllImport("__Internal")]
    static extern void GameFrameBenchHolding(int picture);
    [DllImport("__Internal")]
    static extern int GameFrameBenchMeasured();
    [DllImport("__Internal")]
    static extern void GameFrameBenchLoadFrames(int level, int frames);
    const int LoadOnly = 10;

    const string ToMainMenu = "130 touch 1 began 384 512\n131 touch 1 ended 384 512\n";
    // After the level's load, as after a card's tap: four players (the choice at the bottom right),
    // each corner panel's colour, start; the start prompt's timeout begins the countdown.
    const string FourPlayers =
        "198 touch 1 began 233 662\n199 touch 1 ended 233 662\n" +
        "318 touch 1 began 494 953\n319 touch 1 ended 494 953\n" +
        "328 touch 1 began 629 206\n329 touch 1 ended 629 206\n" +
        "338 touch 1 began 137 206\n339 touch 1 ended 137 206\n" +
        "348 touch 1 began 272 953\n349 touch 1 ended 272 953\n" +
        "418 touch 1 began 384 512\n419 touch 1 ended 384 512\n";

    [Test]
    IEnumerator HoldsTheAskedPicture()
    {
        StartSceneObjects.KeepRunner(FrameLimit);
        int picture = GameFrameBenchPicture();
        GameRoot root = StartSceneObjects.Build();
        TestHooks.QueueInput(ToMainMenu, "bench input");
        ScreenHost host = null;
        for (int frame = 0; frame < WaitFrames && !InMainMenu(host); ++frame)
        {
            yield return 0;
            host = root.screenHost;
        }
        Assert.IsTrue(InMainMenu(host), "the main menu is current");

        if (picture > LoadOnly)
        {
            yield return StartLevel(host, picture - LoadOnly);
        }
        else if (picture != MainMenu)
        {
            int level = picture == BossWave ? 6 : 5;
            yield return StartLevel(host, level);
            TestHooks.QueueInput(FourPlayers, "bench input");
            MatchController match = null;
            for (int frame = 0; frame < WaitFrames && !Playing(match, level); ++frame)
            {
                yield return 0;
                match = host.match;
                if (picture == BossWave)
                    StartAtTheLastWave();
            }
            Assert.IsTrue(Playing(match, level), "four players playing level " + level + " (" + Describe(match) + ")");
            if (picture == BossWave)
            {
                for (int frame = 0; frame < WaitFrames && !BossWithReinforcements(); ++frame)
                {
                    Protect(match);
                    yield return 0;
                }
                Assert.IsTrue(BossWithReinforcements(), "the boss and its reinforcements are out");
            }
            yield return Hold(picture, match);
        }
        else
        {
            yield return Hold(picture, null);
        }
        Debug.Log("GameFrameBench picture " + picture + " held");
    }

    // As a tap on the level's card starts it; the level's first frame is drawn at the end of the
    // first frame whose scripts find it loaded.
    static IEnumerator StartLevel(ScreenHost host, int level)
    {
        host.UnlockLevel(level);
        int tapped = Time.frameCount;
        host.menu.StartLevel(level);
        string scene = LevelTables.PrefsKey(level);
        for (int frame = 0; frame < WaitFrames && Application.loadedLevelName != scene; ++frame)
            yield return 0;
        Assert.AreEqual(scene, Application.loadedLevelName, "level " + level + " loaded");
        GameFrameBenchLoadFrames(level, Time.frameCount - tapped);
    }

    int m_Spawned;

    IEnumerator Hold(int picture, MatchController match)
    {
        GameFrameBenchHolding(picture);
        for (int frame = 0; frame < FrameLimit && GameFrameBenchMeasured() != picture; ++frame)
        {
            if (match != null)
            {
                Protect(match);
                if (picture == LargestWave)
                    m_Spawned = EnemyCap.Fill(match, m_Spawned);
            }
            yield return 0;
        }
    }

    static string Describe(MatchController match)
    {
        if (match == null)
            return "no match";
        int seated = 0;
        foreach (PlayerSlot slot in match.slots)
            seated += slot.ready && slot.avatar != null ? 1 : 0;
        return "level " + match.level + ", running " + match.running + ", level object " + (match.levelObject != null) +
               ", seated " + seated + ", state " +
               (match.flow != null && match.flow.current != null ? match.flow.current.GetType().Name : "none");
    }

    static bool InMainMenu(ScreenHost host)
    {
        return host != null && host.menu != null && host.menu.machine != null &&
               host.menu.machine.current == host.menu.mainMenu;
    }

    static bool Playing(MatchController match, int level)
    {
        if (match == null || !match.running || match.levelObject == null || match.level != level)
            return false;
        int seated = 0;
        foreach (PlayerSlot slot in match.slots)
            seated += slot.ready && slot.avatar != null ? 1 : 0;
        return seated == MatchController.SeatCount;
    }

    // Before the run starts it begins at the boss wave; once it runs this changes nothing.
    static void StartAtTheLastWave()
    {
        WaveSequence runner = (WaveSequence)Object.FindObjectOfType(typeof(WaveSequence));
        if (runner != null && runner.currentWave == null && runner.waves != null && runner.waves.Length > 0)
            runner.firstWave = runner.waves.Length - 1;
    }

    static bool BossWithReinforcements()
    {
        WaveSequence runner = (WaveSequence)Object.FindObjectOfType(typeof(WaveSequence));
        BossWave wave = runner != null ? runner.currentWave as BossWave : null;
        return wave != null && wave.bossSpawned && wave.spawned > 1;
    }

    static void Protect(MatchController match)
    {
        foreach (PlayerSlot slot in match.slots)
        {
            Health health = slot.avatar != null ? slot.avatar.GetComponent<Health>() : null;
            if (health != null)
                health.SetInvulnerable(true);
        }
    }

}
