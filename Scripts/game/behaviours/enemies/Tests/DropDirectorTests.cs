using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The drop director: the plan's length and its rare and uncommon shares (32-bit products,
// halves to even), the spacing of planned drops, the assist chance, and drop points.
public class DropDirectorTests
{
    // A director on a match of the given player count whose wave runner plays the given waves;
    // it stays dormant unless the test wakes it.
    static DropDirector NewDirector(int players, params WaveSpec[] waves)
    {
        MatchClient client = EnemyDirectorScene.NewClient(false);
        client.controller.playerCount = players;
        GameObject central = client.gameObject;
        DropDirector director = central.AddComponent<DropDirector>();
        director.matchClient = client;
        director.progressMeter = central.AddComponent<ProgressMeter>();
        GameObject runner = Fixture.Create(GameNames.Objects.WaveRunner);
        runner.active = false;
        director.waveSequence = runner.AddComponent<WaveSequence>();
        director.waveSequence.waves = waves;
        return director;
    }

    static WaveSpec Spec(int countA, int countB, int countC, int countD, int countE, int countF, int bossFlag)
    {
        return new WaveSpec { countA = countA, countB = countB, countC = countC, countD = countD, countE = countE, countF = countF, bossFlag = bossFlag };
    }

    static int CountOf(DropDirector director, DropKind kind)
    {
        int n = 0;
        foreach (DropKind k in director.plan)
            n += k == kind ? 1 : 0;
        return n;
    }

    [Test]
    public void PlansCountEveryWaveScaledForThePlayers()
    {
        // players, waves, plan length, uncommon, rare
        object[][] cases =
        {
            new object[] { 1, new[] { Spec(10, 0, 0, 0, 0, 0, 0) }, 10, 1, 0 },
            new object[] { 4, new[] { Spec(0, 0, 0, 3, 0, 0, 0) }, 10, 1, 0 },
            new object[] { 2, new[] { Spec(25, 0, 0, 0, 0, 0, 0) }, 31, 3, 1 },
            new object[] { 3, new[] { Spec(5, 0, 0, 0, 0, 0, 0) }, 7, 1, 0 },
            new object[] { 1, new[] { Spec(0, 0, 0, 0, 0, 0, 1) }, 5, 0, 0 },
            new object[] { 1, new[] { Spec(0, 0, 0, 0, 0, 0, 2) }, 0, 0, 0 },
            new object[] { 1, new[] { Spec(0, 0, 0, 0, 40, 0, 0) }, 0, 0, 0 },
            // A boss wave's counts come only while its boss lives: the boss alone is sure to come.
            new object[] { 4, new[] { Spec(2, 0, 1, 0, 0, 0, 1) }, 5, 0, 0 },
            new object[] { 4, new[] { Spec(0, 0, 0, 0, 0, 0, 1), Spec(0, 0, 0, 20, 0, 0, 2) }, 5, 0, 0 },
            new object[] { 2, new[] { Spec(1, 2, 3, 0, 0, 4, 0), Spec(-3, 0, 0, 1, 0, 0, 1) }, 19, 2, 0 },
            new object[] { 7, new[] { Spec(6, 0, 0, 0, 0, 0, 0) }, 6, 1, 0 },
        };
        foreach (object[] row in cases)
        {
            string label = row[0] + " players, case " + System.Array.IndexOf(cases, row);
            DropDirector director = NewDirector((int)row[0], (WaveSpec[])row[1]);
            director.BuildDropPlan();
            Assert.AreEqual((int)row[2], director.planLength, label + ": length");
            Assert.AreEqual((int)row[2], director.plan.Length, label + ": plan");
            Assert.AreEqual((int)row[3], director.uncommonCount, label + ": uncommon");
            Assert.AreEqual((int)row[4], director.rareCount, label + ": rare");
            Assert.AreEqual((int)row[3], CountOf(director, DropKind.Uncommon), label + ": uncommon placed");
            Assert.AreEqual((int)row[4], CountOf(director, DropKind.Rare), label + ": rare placed");
        }
        LogCapture.Take(LogType.Log, GameNames.Logs.DropPlanned, cases.Length);
    }

    [Test]
    public void SharesAre32BitProductsRoundedHalfToEven()
    {
        // plan length, uncommon, rare (a 64-bit product would give 1, 1, 3, 5 and 1, 1, 3)
        int[][] cases =
        {
            new[] { 5, 0, 0 }, new[] { 6, 1, 0 }, new[] { 25, 2, 0 }, new[] { 45, 4, 1 },
            new[] { 26, 3, 1 }, new[] { 75, 8, 2 }, new[] { 175, 18, 4 },
        };
        foreach (int[] row in cases)
        {
            DropDirector director = NewDirector(1, Spec(row[0], 0, 0, 0, 0, 0, 0));
            director.BuildDropPlan();
            Assert.AreEqual(row[1], director.uncommonCount, "uncommon of " + row[0]);
            Assert.AreEqual(row[2], director.rareCount, "rare of " + row[0]);
        }
        LogCapture.Take(LogType.Log, GameNames.Logs.DropPlanned, cases.Length);
    }

    [Test]
    public void PlannedDropsNeverTouchOneOfTheirKindAndKeepClearOfTheEnds()
    {
        var specs = new System.Random(46);
        DropDirector director = NewDirector(1);
        for (int n = 0; n < 1000; ++n)
        {
            director.matchClient.controller.playerCount = specs.Next(1, 5);
            director.waveSequence.waves = new[]
            {
                Spec(specs.Next(0, 60), specs.Next(0, 30), specs.Next(0, 30), specs.Next(0, 10), 0, specs.Next(0, 10), specs.Next(0, 2)),
                Spec(specs.Next(0, 40), 0, specs.Next(0, 20), specs.Next(0, 5), 0, 0, 0),
            };
            director.BuildDropPlan();
            DropKind[] plan = director.plan;
            string label = "plan " + n + " of " + plan.Length;
            Assert.AreEqual(director.uncommonCount, CountOf(director, DropKind.Uncommon), label + ": every uncommon placed");
            Assert.AreEqual(director.rareCount, CountOf(director, DropKind.Rare), label + ": every rare placed");
            for (int i = 0; i < plan.Length; ++i)
            {
                if (plan[i] == DropKind.Common)
                    continue;
                Assert.IsTrue(i >= 2 && i < plan.Length - 2, label + ": slot " + i + " inside the margins");
                Assert.IsTrue(plan[i] == DropKind.Rare || plan[i] == DropKind.Uncommon, label + ": kind at " + i);
                Assert.IsTrue(plan[i + 1] != plan[i], label + ": like neighbours at " + i);
            }
        }
        LogCapture.Take(LogType.Log, GameNames.Logs.DropPlanned, 1000);
    }

    [Test]
    public void ACrowdedOrShortPlanPlacesWhatFitsAndEnds()
    {
        // plan length, uncommon share, uncommon placed
        object[][] cases =
        {
            new object[] { 6, 0.5f, 1 },
            new object[] { 3, 1f, 0 },
            new object[] { 4, 0.5f, 0 },
            new object[] { 5, 0.4f, 1 },
        };
        foreach (object[] row in cases)
        {
            DropDirector director = NewDirector(1, Spec((int)row[0], 0, 0, 0, 0, 0, 0));
            director.uncommonShare = (float)row[1];
            director.BuildDropPlan();
            Assert.AreEqual((int)row[2], CountOf(director, DropKind.Uncommon), "plan of " + row[0] + " at share " + row[1]);
        }
        LogCapture.Take(LogType.Log, GameNames.Logs.DropPlanned, cases.Length);
        LogCapture.Take(LogType.Log, GameNames.Logs.DropPlanCrowded, 4);
    }

    [Test]
    public void NextDropFollowsThePlanThenFallsBackAndReadsNoMissingPlan()
    {
        DropDirector director = NewDirector(1, Spec(10, 0, 0, 0, 0, 0, 0));
        director.assistChance = 0f;
        Assert.AreEqual(DropKind.Common, director.NextDropKind(true), "before any plan: common");
        director.BuildDropPlan();
        LogCapture.Take(LogType.Log, GameNames.Logs.DropPlanned, 1);
        for (int i = 0; i < 10; ++i)
            Assert.AreEqual(director.plan[i], director.NextDropKind(false), "planned drop " + i + " without assist");
        Assert.AreEqual(DropKind.Common, director.NextDropKind(false), "past the plan: common");

        // A certain assist takes the place of every planned common drop and uses its entry up, but
        // never that of a planned uncommon one; past the plan it still comes.
        director.BuildDropPlan();
        LogCapture.Take(LogType.Log, GameNames.Logs.DropPlanned, 1);
        Assert.AreEqual(1, CountOf(director, DropKind.Uncommon), "the plan holds one uncommon drop");
        director.assistChance = 1f;
        for (int i = 0; i < 10; ++i)
        {
            DropKind expected = director.plan[i] == DropKind.Uncommon ? DropKind.Uncommon : DropKind.Assist;
            Assert.AreEqual(expected, director.NextDropKind(true), "planned drop " + i + " with a certain assist");
        }
        Assert.AreEqual(10, director.planCursor, "the plan ends with the drops it was made for");
        Assert.AreEqual(DropKind.Assist, director.NextDropKind(true), "past the plan: the assist");

        director.waveSequence = null;
        director.endlessWaves = director.gameObject.AddComponent<EndlessWaves>();
        director.rareShare = 1f;
        Assert.AreEqual(DropKind.Rare, director.NextDropKind(false), "endless: drawn");
    }

    // A member of the director's team with the given hit points out of its maximum.
    static Health TeamMember(DropDirector director, int health, int max, bool alive)
    {
        Health member = Fixture.Create("Team member").AddComponent<Health>();
        member.maxHealth = max;
        member.health = health;
        member.alive = alive;
        director.matchClient.JoinTeam(member);
        return member;
    }

    [Test]
    public void TheAssistChanceGrowsAsTheTeamLosesHitPoints()
    {
        // the team's hit points and maxima (a negative value: knocked out, its maximum counting),
        // chance
        object[][] cases =
        {
            new object[] { new[] { 0 }, new[] { 100 }, 0.5f }, new object[] { new[] { 19 }, new[] { 100 }, 0.5f },
            new object[] { new[] { 20 }, new[] { 100 }, 0.3f }, new object[] { new[] { 39 }, new[] { 100 }, 0.3f },
            new object[] { new[] { 40 }, new[] { 100 }, 0.25f }, new object[] { new[] { 60 }, new[] { 100 }, 0.2f },
            new object[] { new[] { 89 }, new[] { 100 }, 0.2f }, new object[] { new[] { 90 }, new[] { 100 }, 0f },
            new object[] { new[] { 120, 120 }, new[] { 120, 120 }, 0f },
            new object[] { new[] { 120, -1 }, new[] { 120, 120 }, 0.25f },
            new object[] { new[] { 30, 17 }, new[] { 120, 120 }, 0.5f },
            new object[] { new[] { 30, 18 }, new[] { 120, 120 }, 0.3f },
            new object[] { new[] { 150, 150, 150, -1 }, new[] { 150, 150, 150, 150 }, 0.2f },
        };
        foreach (object[] row in cases)
        {
            DropDirector director = NewDirector(1);
            Assert.AreEqual(1.0, director.assistChance, 0.0, "until the first drop");
            int[] health = (int[])row[0];
            int[] max = (int[])row[1];
            for (int i = 0; i < health.Length; ++i)
                TeamMember(director, health[i] < 0 ? 0 : health[i], max[i], health[i] >= 0);
            director.UpdateAssistChance();
            Assert.AreEqual((float)row[2], director.assistChance, 0.0, "team " + string.Join(",", System.Array.ConvertAll(health, h => h.ToString())));
            Fixture.DestroyClones();
        }
    }

    // A match without a team (none reset yet) goes by the level's gauge.
    [Test]
    public void WithoutATeamTheGaugeCounts()
    {
        // gauge value out of 100, chance
        object[][] cases = { new object[] { 19, 0.5f }, new object[] { 20, 0.3f }, new object[] { 90, 0f } };
        DropDirector director = NewDirector(1);
        director.matchClient.SetGaugeMax(100);
        foreach (object[] row in cases)
        {
            director.matchClient.SetGauge((int)row[0]);
            director.UpdateAssistChance();
            Assert.AreEqual((float)row[1], director.assistChance, 0.0, "gauge " + row[0]);
        }
    }

    // Drops requested for a team just under a fifth of its hit points are assists half the time;
    // once the team is whole again no assist comes.
    [Test]
    public void AHurtTeamGetsAssistDropsAtItsChance()
    {
        const int Drops = 1000;
        DropDirector director = NewDirector(1, Spec(Drops, 0, 0, 0, 0, 0, 0));
        director.uncommonShare = 0f;
        director.BuildDropPlan();
        LogCapture.Take(LogType.Log, GameNames.Logs.DropPlanned, 1);
        Health[] team = { TeamMember(director, 19, 100, true), TeamMember(director, 19, 100, true) };
        director.UpdateAssistChance();
        int assists = 0;
        for (int i = 0; i < Drops; ++i)
            assists += director.Resolve(DropKind.Planned) == DropKind.Assist ? 1 : 0;
        Assert.IsTrue(assists > 440 && assists < 560, "about half of " + Drops + " drops are assists: " + assists);
        Assert.AreEqual(Drops, director.planCursor, "each took a planned drop's place");

        foreach (Health member in team)
            member.health = 100;
        director.UpdateAssistChance();
        for (int i = 0; i < 100; ++i)
            Assert.AreEqual(DropKind.Common, director.Resolve(DropKind.Planned), "a whole team: drop " + i);
    }

    [Test]
    public void SeveralDropsLandOnARingOfOneUnit()
    {
        var centre = new Vector3(2f, 0.5f, -3f);
        Assert.AreEqual(centre, DropDirector.RingPlace(centre, 0, 1), 0f, "one drop at the centre");
        Vector3[] four = { new Vector3(0f, 0f, 1f), new Vector3(1f, 0f, 0f), new Vector3(0f, 0f, -1f), new Vector3(-1f, 0f, 0f) };
        for (int i = 0; i < 4; ++i)
            Assert.AreEqual(centre + four[i], DropDirector.RingPlace(centre, i, 4), 0.0001f, "drop " + i + " of four");
        Assert.AreEqual(centre + new Vector3(0f, 0f, -1f), DropDirector.RingPlace(centre, 1, 2), 0.0001f, "the second of two behind");
    }

    [Test]
    public IEnumerator AOneTimeDropPointDropsOncePerLife()
    {
        DropDirector director = NewDirector(1);
        director.gameObject.active = true;
        GameObject pointObject = Fixture.Create("drop point");
        pointObject.active = false;
        DropPoint point = pointObject.AddComponent<DropPoint>();
        point.director = director;
        point.onlyOnce = true;
        point.kinds = new[] { DropKind.Common, DropKind.Uncommon };
        pointObject.active = true;
        point.Drop();
        point.Drop();
        yield return null;
        yield return null;
        LogCapture.Take(LogType.Log, GameNames.Logs.DropMissing, 2);
        point.OnSpawned(new PoolTicket(PoolableType.Enemy0, 0));
        point.Drop();
        yield return null;
        yield return null;
        LogCapture.Take(LogType.Log, GameNames.Logs.DropMissing, 2);
    }

    // A request for more drops at once than a spot can hold lands only the first sixteen; the
    // cut is logged the first time only.
    [Test]
    public IEnumerator ARequestForTooManyDropsAtOnceIsCut()
    {
        DropDirector director = NewDirector(1);
        director.gameObject.active = true;
        DropKind[] many = new DropKind[40];
        for (int request = 0; request < 2; ++request)
        {
            director.SpawnDelayed(0f, many, null, Vector3.zero, Quaternion.identity);
            yield return null;
            yield return null;
            // The fixture holds no drop prefabs: each drop that would land is named instead.
            LogCapture.Take(LogType.Log, GameNames.Logs.DropMissing, DropDirector.MaxDropsAtOnce);
        }
        LogCapture.Take(LogType.Warning, GameNames.Logs.DropKindsCut + "40", 1);
        Assert.AreEqual(40, many.Length, "the requester's list is left as it was");
    }
}
