using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The drop plan of every shipped level is spent by the drops its enemies are sure to leave: each
// enemy kind (in its normal and low-detail prefab alike) leaves the planned drops the plan counts
// for it, and no plan is longer than the drops of the enemies its waves are sure to bring, or the
// planned uncommon and rare drops of its tail never fall.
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

    // What the kind's prefab leaves; a kind the table does not list leaves nothing planned.
    static int PlannedDropsOf(PoolableType kind)
    {
        Dropper dropper = System.Array.Find(Droppers, d => d.kind == kind);
        return dropper.prefabs != null ? PlannedDropsOf(dropper.prefabs[0]) : 0;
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

    // The planned drops of the enemies a wave of the level's runner is sure to bring, as the wave
    // itself makes them: the types pending once it has begun. A boss wave's reinforcements join
    // later, and only while its boss lives, so they are not among them.
    static long SureDropsOf(WaveSequence runner, int index, MatchClient client)
    {
        EnemyWave wave = WaveSequence.CreateWave(runner.waves[index]);
        wave.AttachToSequence(runner, index);
        wave.Begin();
        Assert.IsFalse(wave.ended, "wave " + index + " has enemies to bring");
        long drops = 0;
        foreach (int type in wave.pending)
            drops += PlannedDropsOf((PoolableType)type);
        client.UnregisterWave(wave);
        return drops;
    }

    [Test]
    IEnumerator EveryShippedLevelsPlanIsAsLongAsTheDropsItsWavesAreSureToLeave()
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
                for (int wave = 0; wave < director.waveSequence.waves.Length; ++wave)
                    drops += SureDropsOf(director.waveSequence, wave, client);
                Assert.AreEqual(drops, (long)director.planLength, "level " + level + ", " + players + " players");
            }
            client.controller = null;
            planned += 1;
        }
        Assert.AreEqual(5, planned, "the five wave-sequence levels were checked");
    }
}
