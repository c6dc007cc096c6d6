using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VemtaEngine;

// Building a drop plan of 10 000 drops against one of 100 000 (the longest a plan may be), on a
// dormant drop director whose wave runner holds one wave of that many chasers; the build places
// its uncommon and rare drops among them. Prints the median build time of each length and quits.
// The two lengths alternate so that a busy machine disturbs both alike. A plan built in time
// linear in its length takes about ten times as long at the larger length.
public class DropPlanBench : MonoBehaviour
{
    public int shortLength = 10000;
    public int warmUpRounds = 3;
    public int measuredRounds = 15;

    readonly System.Diagnostics.Stopwatch m_Clock = new System.Diagnostics.Stopwatch();

    IEnumerator Start()
    {
        yield return 0;
        DropDirector shortPlan = Director("short plan", shortLength);
        DropDirector longPlan = Director("long plan", 10 * shortLength);
        var shortTimes = new List<double>();
        var longTimes = new List<double>();
        for (int round = 0; round < warmUpRounds + measuredRounds; ++round)
        {
            double shortTime = Build(shortPlan);
            double longTime = Build(longPlan);
            if (round < warmUpRounds)
                continue;
            shortTimes.Add(shortTime);
            longTimes.Add(longTime);
        }
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("DropPlanBench lengths " + shortPlan.planLength + " " + longPlan.planLength + " short_ms " +
                  Median(shortTimes).ToString("F4", invariant) + " long_ms " + Median(longTimes).ToString("F4", invariant));
        Application.Quit();
    }

    // Kept inactive: its start-up would look for the match's hub, which this scene has none of.
    static DropDirector Director(string name, int chasers)
    {
        var holder = new GameObject(name);
        holder.active = false;
        DropDirector director = holder.AddComponent<DropDirector>();
        var runnerObject = new GameObject(name + " waves");
        runnerObject.active = false;
        director.waveSequence = runnerObject.AddComponent<WaveSequence>();
        director.waveSequence.waves = new[] { new WaveSpec { countA = chasers } };
        return director;
    }

    double Build(DropDirector director)
    {
        m_Clock.Reset();
        m_Clock.Start();
        director.BuildDropPlan();
        m_Clock.Stop();
        return m_Clock.Elapsed.TotalMilliseconds;
    }

    static double Median(List<double> values)
    {
        values.Sort();
        return values[values.Count / 2];
    }
}
