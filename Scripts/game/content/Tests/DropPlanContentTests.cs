using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The drop plan of every shipped level is spent by the drops its enemies leave: the plan counts
// one planned drop for each enemy its waves bring, two for a nest and five for a boss, so each of
// those kinds (in its normal and low-detail prefab alike) must leave exactly that many, and the
// kinds the plan does not count must leave none, or planned uncommon and rare drops never fall.
class DropPlanContentTests
{
    const int LevelStartFrames = 5;
    const int LevelCount = 6;

    // Each pooled enemy kind, its prefabs, and the planned drops the plan counts for one of them.
    struct Dropper
    {
        public PoolableType kind;
        public string[] prefabs;
        public int planned;

        public Dropper(PoolableType kind, int planned, params string[] prefabs)
        {
            this.kind = kind;
            this.planned = planned;
            this.prefabs = prefabs;
        }
    }

    static readonly Dropper[] Droppers =
    {
        new Dropper(PoolableType.Enemy0, 1, GameNames.Prefabs.Pool00, GameNames.Prefabs.Pool00Low),
        new Dropper(PoolableType.Enemy1, 1, GameNames.Prefabs.Pool01, GameNames.Prefabs.Pool01Low),
        new Dropper(PoolableType.Enemy2, 1, GameNames.Prefabs.Pool02, GameNames.Prefabs.Pool02Low),
        new Dropper(PoolableType.Enemy3, 0, GameNames.Prefabs.Pool03, GameNames.Prefabs.Pool03Low),
        new Dropper(PoolableType.MinionNest, 2, GameNames.Prefabs.Pool04),
        new Dropper(PoolableType.Boss, 5, GameNames.Prefabs.Pool12),
        new Dropper(PoolableType.Minion, 0, GameNames.Prefabs.Pool17, GameNames.Prefabs.Pool17Low),
        new Dropper(PoolableType.Enemy18, 1, GameNames.Prefabs.Pool18, GameNames.Prefabs.Pool18Low),
    };

    // The drops a prefab's death leaves that take their kind from the plan.
    static int PlannedDropsOf(string path)
    {
        GameObject prefab = Resources.Load(path) as GameObject;
        Assert.IsTrue(prefab != null, path + " loads");
        DropPoint point = prefab.GetComponent<DropPoint>();
        if (point == null || point.kinds == null)
            return 0;
        int planned = 0;
        foreach (DropKind kind in point.kinds)
        {
            if (kind == DropKind.Planned || kind == DropKind.PlannedWithoutAssist)
                planned += 1;
        }
        Assert.IsTrue(point.onlyOnce, path + " drops once per life");
        return planned;
    }

    static int PlannedDropsOf(PoolableType kind)
    {
        Dropper dropper = System.Array.Find(Droppers, d => d.kind == kind);
        return dropper.prefabs != null ? dropper.planned : 0;
    }

    [Test]
    void EveryEnemyKindLeavesThePlannedDropsThePlanCounts()
    {
        foreach (Dropper dropper in Droppers)
        {
            foreach (string path in dropper.prefabs)
                Assert.AreEqual(dropper.planned, PlannedDropsOf(path), path + " (kind " + (int)dropper.kind + ") planned drops");
        }
    }

    // The enemies a wave brings for a player count, as the wave scales its counts, each worth the
    // planned drops of its kind; a boss wave adds its boss.
    static long DropsLeftBy(WaveSpec s, int players)
    {
        float factor = EnemyWave.CountFactor(players);
        long drops = Scaled(s.countA, factor) * PlannedDropsOf(PoolableType.Enemy0)
                     + Scaled(s.countC, factor) * PlannedDropsOf(PoolableType.Enemy1)
                     + Scaled(s.countB, factor) * PlannedDropsOf(PoolableType.Enemy2)
                     + Scaled(s.countE, factor) * PlannedDropsOf(PoolableType.Enemy3)
                     + Scaled(s.countD, factor) * PlannedDropsOf(PoolableType.MinionNest)
                     + Scaled(s.countF, factor) * PlannedDropsOf(PoolableType.Enemy18);
        return s.bossFlag != 0 ? drops + PlannedDropsOf(PoolableType.Boss) : drops;
    }

    static long Scaled(int count, float factor)
    {
        float product = count * factor;
        return Mathf.CeilToInt(product);
    }

    [Test]
    IEnumerator EveryShippedLevelsPlanIsAsLongAsTheDropsItsWavesLeave()
    {
        int planned = 0;
        for (int level = 1; level <= LevelCount; ++level)
        {
            IEnumerator loading = SceneLoads.Load(LevelTables.PrefsKey(level), LevelStartFrames);
            while (loading.MoveNext())
                yield return loading.Current;
            MatchClient client = MatchClient.Find();
            GameObject central = GameObject.Find(GameNames.Objects.CentralObject);
            DropDirector director = central != null ? central.GetComponent<DropDirector>() : null;
            Assert.IsTrue(client != null && director != null, "level " + level + ": the match client and drop director");
            if (director.waveSequence == null)
                continue;
            for (int players = 1; players <= 4; ++players)
            {
                client.controller = new MatchController(null, null);
                client.controller.playerCount = players;
                director.BuildDropPlan();
                long drops = 0;
                foreach (WaveSpec s in director.waveSequence.waves)
                    drops += DropsLeftBy(s, players);
                Assert.AreEqual(drops, (long)director.planLength, "level " + level + ", " + players + " players");
            }
            client.controller = null;
            planned += 1;
        }
        Assert.AreEqual(5, planned, "the five wave-sequence levels were checked");
    }
}
