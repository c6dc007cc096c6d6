using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VemtaEngine;
using VemtaTesting;

// A four-player match of level 1 at the enemy cap against the same level's frames with the
// game's scripts off. The game is started as its start scene starts it and played by touches
// from the title into level 1 with four players in the corners; once the match runs, chasers are
// spawned from the pool up to the match's cap (the level's own waves count towards it) and the
// players made unhurtable so that the match goes on. Then blocks of frames alternate between the
// game as it plays and the game's behaviours all disabled (the level, its enemies and the seats'
// sprites are still drawn, the physics and animations still step): the median time from one frame
// to the next of each side is printed, and the player quits.
class MatchFrameBench
{
    const int FrameLimit = 12000;
    const int PlayWaitFrames = 3000;
    const int BlockFrames = 10;
    const int WarmUpBlocks = 4;
    const int MeasuredBlocks = 30;
    static readonly string[] GameAssemblies = { "VemtaGame", "VemtaGameFirstPass" };

    // From the title: the main menu, level 1's card, four players (the choice at the bottom right),
    // each corner panel's colour, start; the start prompt's timeout begins the countdown.
    const string IntoFourPlayerMatch =
        "130 touch 1 began 384 512\n131 touch 1 ended 384 512\n" +
        "200 touch 1 began 384 512\n201 touch 1 ended 384 512\n" +
        "400 touch 1 began 233 662\n401 touch 1 ended 233 662\n" +
        "520 touch 1 began 494 953\n521 touch 1 ended 494 953\n" +
        "530 touch 1 began 629 206\n531 touch 1 ended 629 206\n" +
        "540 touch 1 began 137 206\n541 touch 1 ended 137 206\n" +
        "550 touch 1 began 272 953\n551 touch 1 ended 272 953\n" +
        "620 touch 1 began 384 512\n621 touch 1 ended 384 512\n";

    readonly System.Diagnostics.Stopwatch m_Clock = new System.Diagnostics.Stopwatch();
    readonly List<Behaviour> m_Disabled = new List<Behaviour>();
    int m_Spawned;

    [Test]
    IEnumerator FourPlayerMatchFrameAgainstTheLevelWithoutScripts()
    {
        StartSceneObjects.KeepRunner(FrameLimit);
        GameRoot root = StartSceneObjects.Build();
        TestHooks.QueueInput(IntoFourPlayerMatch, "bench input");
        MatchController match = null;
        for (int frame = 0; frame < PlayWaitFrames && !Playing(match); ++frame)
        {
            yield return 0;
            match = root.screenHost.match;
        }
        Assert.IsTrue(Playing(match), "four players seated and playing level 1 (" + Describe(match) + ")");

        List<double> game = new List<double>(), bare = new List<double>();
        for (int block = 0; block < WarmUpBlocks + MeasuredBlocks; ++block)
        {
            bool measured = block >= WarmUpBlocks;
            FillToTheCap(match);
            yield return TimeFrames(measured ? game : null);
            SetGameScripts(false);
            yield return TimeFrames(measured ? bare : null);
            SetGameScripts(true);
        }
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("MatchFrameBench players " + Seated(match) + " enemies " + match.liveEnemies + " spawned " +
                  m_Spawned + " game_ms " + Median(game).ToString("F4", invariant) + " bare_ms " +
                  Median(bare).ToString("F4", invariant));
    }

    static bool Playing(MatchController match)
    {
        return match != null && match.running && match.levelObject != null && Seated(match) == MatchController.SeatCount;
    }

    static int Seated(MatchController match)
    {
        int seated = 0;
        foreach (PlayerSlot slot in match.slots)
            seated += slot.ready && slot.avatar != null ? 1 : 0;
        return seated;
    }

    static string Describe(MatchController match)
    {
        if (match == null)
            return "no match";
        return "running " + match.running + ", level object " + (match.levelObject != null) + ", seated " +
               Seated(match) + ", state " + (match.flow != null && match.flow.current != null ? match.flow.current.GetType().Name : "none");
    }

    // Chasers from the pool at the level's spawn points until the match holds its cap, each
    // joining the match as a wave's spawn does; the players cannot be hurt.
    void FillToTheCap(MatchController match)
    {
        foreach (PlayerSlot slot in match.slots)
        {
            Health health = slot.avatar != null ? slot.avatar.GetComponent<Health>() : null;
            if (health != null)
                health.SetInvulnerable(true);
        }
        m_Spawned = EnemyCap.Fill(match, m_Spawned);
    }

    void SetGameScripts(bool on)
    {
        if (on)
        {
            foreach (Behaviour behaviour in m_Disabled)
            {
                if (behaviour != null)
                    behaviour.enabled = true;
            }
            m_Disabled.Clear();
            return;
        }
        foreach (Object found in Object.FindObjectsOfType(typeof(MonoBehaviour)))
        {
            Behaviour behaviour = (Behaviour)found;
            if (behaviour.enabled && System.Array.IndexOf(GameAssemblies, behaviour.GetType().Assembly.GetName().Name) >= 0)
            {
                behaviour.enabled = false;
                m_Disabled.Add(behaviour);
            }
        }
    }

    // The time from one frame's resumption to the next, over a block of frames; the first frame
    // of the block is the change's and is not timed.
    IEnumerator TimeFrames(List<double> into)
    {
        yield return 0;
        for (int frame = 0; frame < BlockFrames; ++frame)
        {
            m_Clock.Reset();
            m_Clock.Start();
            yield return 0;
            m_Clock.Stop();
            if (into != null)
                into.Add(m_Clock.Elapsed.TotalMilliseconds);
        }
    }

    static double Median(List<double> values)
    {
        values.Sort();
        return values.Count == 0 ? 0.0 : values[values.Count / 2];
    }
}
