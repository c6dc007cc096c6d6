using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Stands in for an enemy on the pooled objects the wave tests hand out: records the messages
// that waves and runners send it.
public class WaveEnemyStub : MonoBehaviour
{
    public List<string> received = new List<string>();

    public void SetWave(EnemyWave wave) { received.Add("SetWave"); }
    public void SetInterval(float value) { received.Add("SetInterval " + value.ToString("0.####")); }
    public void ScaleDamage(float value) { received.Add("ScaleDamage " + value.ToString("0.####")); }
    public void ScaleSpeed(float value) { received.Add("ScaleSpeed " + value.ToString("0.####")); }
    public void AddMaximum(int value) { received.Add("AddMaximum " + value); }
}

// The level the wave tests play in: the central object with a recording match, spawn areas and
// pools of stub enemies built for the test.
public class WaveLevel
{
    public MatchClient client;
    public MatchController match;
    public GameObject[] spawnPoints;
    Dictionary<PoolableType, SinglePool> m_SavedPools;
    bool m_SavedUsePools;
    int m_SavedBudget;

    public WaveLevel(int players)
    {
        GameObject central = Fixture.Create(GameNames.Objects.CentralObject);
        client = central.AddComponent<MatchClient>();
        // Kept from starting, which would build the level's pools and take the running match.
        client.enabled = false;
        match = new TracedMatchController(null, null);
        match.playerCount = players;
        match.running = true;
        for (int i = 0; i < players; ++i)
            match.players.Add(Fixture.Create("Player " + i));
        client.controller = match;
        GameObject directorObject = Fixture.Create(GameNames.Objects.EnemyDirector);
        directorObject.active = false;
        client.director = directorObject.AddComponent<EnemyDirector>();
        // Far from every spawn area, so that any of them may be used.
        client.focusPoint = new Vector3(1000f, 0f, 1000f);
        spawnPoints = new[] { SpawnArea(new Vector3(5f, 0f, 5f), 4f) };
        m_SavedPools = ObjectPool.pools;
        m_SavedUsePools = ObjectPool.usePools;
        m_SavedBudget = ScreenHost.ObjectBudget;
        ObjectPool.pools = new Dictionary<PoolableType, SinglePool>();
        ObjectPool.usePools = true;
        foreach (int kind in new[] { 0, 1, 2, 3, 4, 12, 18 })
            AddPool(kind, 40);
    }

    public static GameObject SpawnArea(Vector3 at, float size)
    {
        GameObject area = Fixture.Create("Spawn Area");
        area.transform.position = at;
        area.transform.localScale = new Vector3(size, 1f, size);
        return area;
    }

    public void AddPool(int kind, int capacity)
    {
        var pool = new SinglePool(capacity);
        for (int i = 0; i < capacity; ++i)
        {
            GameObject made = Fixture.Create("Stub enemy " + kind + "/" + i);
            pool.members[i] = made.AddComponent<PooledObject>();
            made.AddComponent<WaveEnemyStub>();
            made.SetActiveRecursively(false);
            made.transform.position = ObjectPool.parkPosition;
            pool.objects[i] = made;
            pool.free[i] = true;
        }
        ObjectPool.pools[(PoolableType)kind] = pool;
    }

    // Puts the pools and the enemy cap back and removes the central object, so that the next
    // level of the same test finds its own.
    public void Restore()
    {
        Object.Destroy(client.gameObject);
        ObjectPool.pools = m_SavedPools;
        ObjectPool.usePools = m_SavedUsePools;
        ScreenHost.ObjectBudget = m_SavedBudget;
    }

    public static WaveSpec Spec(int a, int b, int c, int d, int e, int f, int boss)
    {
        var spec = new WaveSpec();
        spec.countA = a;
        spec.countB = b;
        spec.countC = c;
        spec.countD = d;
        spec.countE = e;
        spec.countF = f;
        spec.bossFlag = boss;
        return spec;
    }

    // A wave of the spec set up and begun as a runner does it, at the given index.
    public EnemyWave Begin(WaveSpec spec, int index)
    {
        EnemyWave wave = WaveSequence.CreateWave(spec);
        wave.matchClient = client;
        wave.SetUp(index);
        wave.SetSpawnPoints(spawnPoints);
        wave.Begin();
        return wave;
    }

    // Ticks the wave every frame for that many seconds of game time.
    public static IEnumerator Tick(EnemyWave wave, float seconds)
    {
        float end = Time.time + seconds;
        while (Time.time < end)
        {
            wave.Tick();
            yield return 0;
        }
    }

    // A collider of a tagged object, as players and enemies enter triggers with.
    public static Collider Body(string tag)
    {
        GameObject body = Fixture.Create("Body " + tag);
        body.tag = tag;
        return body.AddComponent<BoxCollider>();
    }

    // Delivers a trigger entry as the physics step does, whether or not an earlier entry of the
    // same step switched the object off.
    public static void Enter(Component zone, Collider other)
    {
        Deliver(zone, "OnTriggerEnter", other);
    }

    public static void Exit(Component zone, Collider other)
    {
        Deliver(zone, "OnTriggerExit", other);
    }

    static void Deliver(Component zone, string message, Collider other)
    {
        const System.Reflection.BindingFlags any = System.Reflection.BindingFlags.Instance |
            System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Public;
        for (System.Type type = zone.GetType(); type != null; type = type.BaseType)
        {
            System.Reflection.MethodInfo receiver = type.GetMethod(message, any);
            if (receiver != null)
            {
                receiver.Invoke(zone, new object[] { other });
                return;
            }
        }
        Assert.Fail(zone.GetType().Name + " has no " + message);
    }

    // Returns an enemy as its death does: the director forgets it, the wave hears of it, and the
    // pool takes it back.
    public void Kill(GameObject enemy)
    {
        client.director.AddEnemy(enemy);
        match.liveEnemies += 1;
        client.UnregisterEnemy(enemy);
        enemy.GetComponent<PooledObject>().ReturnToPool();
    }
}

// Enemy waves: counts scaled for the players, alive caps, spawn timing, the end of a wave, boss
// reinforcements and the input a wave refuses.
public class WaveTests
{
    [Test]
    public void CountsAndAliveCapScaleWithThePlayers()
    {
        // players, countA in, countA out, maxAlive: the counts grow by 1.0, 1.2, 1.4 and 1.5 (a
        // 32-bit product rounded up: 25 × 1.2 is 30.000002), the share alive by 0.5 times 1.0,
        // 1.0, 0.7 and 0.6.
        int[,] cases =
        {
            { 1, 5, 5, 3 },
            { 2, 25, 31, 16 },
            { 3, 5, 7, 3 },
            { 4, 5, 8, 3 },
            { 4, 10, 15, 5 },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            var level = new WaveLevel(cases[i, 0]);
            try
            {
                EnemyWave wave = WaveSequence.CreateWave(WaveLevel.Spec(cases[i, 1], 0, 0, 0, 0, 0, 0));
                wave.matchClient = level.client;
                wave.SetUp(1);
                string label = cases[i, 0] + " players, countA " + cases[i, 1];
                Assert.AreEqual(cases[i, 2], wave.countA, label + ": countA");
                Assert.AreEqual(cases[i, 2], wave.total, label + ": total");
                Assert.AreEqual(cases[i, 3], wave.maxAlive, label + ": maxAlive");
            }
            finally
            {
                level.Restore();
            }
        }
    }

    [Test]
    public void EverySpecCountBecomesPendingEnemiesOfItsType()
    {
        var level = new WaveLevel(1);
        try
        {
            EnemyWave wave = level.Begin(WaveLevel.Spec(1, 2, 3, 4, 5, 6, 0), 1);
            var byType = new Dictionary<int, int>();
            foreach (int type in wave.pending)
                byType[type] = byType.ContainsKey(type) ? byType[type] + 1 : 1;
            // countA → type 0, countB → 2, countC → 1, countD → 4, countE → 3, countF → 18.
            int[,] expected = { { 0, 1 }, { 2, 2 }, { 1, 3 }, { 4, 4 }, { 3, 5 }, { 18, 6 } };
            for (int i = 0; i < expected.GetLength(0); ++i)
                Assert.AreEqual(expected[i, 1], byType[expected[i, 0]], "pending of type " + expected[i, 0]);
            Assert.AreEqual(21, wave.total, "total");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator TheFirstWaveWaitsLongerBeforeItsFirstSpawn()
    {
        // index, seconds before the first spawn
        float[,] cases = { { 0, 3.5f }, { 1, 0.5f } };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            var level = new WaveLevel(1);
            try
            {
                EnemyWave wave = level.Begin(WaveLevel.Spec(2, 0, 0, 0, 0, 0, 0), (int)cases[i, 0]);
                float delay = cases[i, 1];
                yield return WaveLevel.Tick(wave, delay - 0.1f);
                Assert.AreEqual(0, wave.spawned, "wave " + cases[i, 0] + " before " + delay + " s");
                yield return WaveLevel.Tick(wave, 0.2f);
                Assert.AreEqual(2, wave.spawned, "wave " + cases[i, 0] + " just after " + delay + " s, one a frame");
                foreach (GameObject enemy in wave.alive)
                {
                    Vector3 p = enemy.transform.position;
                    Assert.IsTrue(Mathf.Abs(p.x - 5f) <= 2f && Mathf.Abs(p.z - 5f) <= 2f && p.y == 0f,
                                  "spawned inside the spawn area, on the ground: " + p);
                }
            }
            finally
            {
                level.Restore();
            }
        }
    }

    [Test]
    public IEnumerator AWaveSpawnsWhileAliveIsAtMostMaxAliveAndUnderTheMatchCap()
    {
        var level = new WaveLevel(1);
        try
        {
            // 6 enemies, half of them allowed alive: 3; spawning goes on while 3 or fewer live,
            // so a fourth joins before the cap holds.
            EnemyWave wave = level.Begin(WaveLevel.Spec(6, 0, 0, 0, 0, 0, 0), 1);
            Assert.AreEqual(3, wave.maxAlive, "maxAlive");
            yield return WaveLevel.Tick(wave, 1.5f);
            Assert.AreEqual(4, wave.alive.Count, "alive held at maxAlive + 1");
            level.Kill(wave.alive[0]);
            yield return WaveLevel.Tick(wave, 0.1f);
            Assert.AreEqual(4, wave.alive.Count, "one more after a death");
            Assert.AreEqual(5, wave.spawned, "spawned");

            // The match's own cap holds whatever the wave allows.
            ScreenHost.ObjectBudget = 3;
            level.match.liveEnemies = 3;
            level.Kill(wave.alive[0]);
            level.match.liveEnemies = 3;
            yield return WaveLevel.Tick(wave, 0.2f);
            Assert.AreEqual(5, wave.spawned, "nothing spawns at the match's cap");
            level.match.liveEnemies = 2;
            yield return WaveLevel.Tick(wave, 0.1f);
            Assert.AreEqual(6, wave.spawned, "spawning again below the cap");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public void AnAllZeroWaveEndsAtBegin()
    {
        var level = new WaveLevel(2);
        try
        {
            EnemyWave wave = level.Begin(WaveLevel.Spec(0, 0, 0, 0, 0, 0, 0), 3);
            Assert.IsTrue(wave.ended, "ended at Begin");
            Assert.AreEqual(0, level.client.waves.Count, "unregistered from the match client");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator AWaveEndsOnceEveryOwnEnemyAndExtraIsGone()
    {
        var level = new WaveLevel(1);
        try
        {
            EnemyWave wave = level.Begin(WaveLevel.Spec(2, 0, 0, 0, 0, 0, 0), 1);
            Assert.AreEqual(1, level.client.waves.Count, "registered at Begin");
            yield return WaveLevel.Tick(wave, 0.6f);
            Assert.AreEqual(2, wave.alive.Count, "both spawned");

            GameObject stranger = Fixture.Create("Not of this wave");
            Assert.IsFalse(wave.RemoveEnemy(stranger), "an object of neither list is not the wave's");
            Assert.AreEqual(0, wave.removed, "and changes nothing");

            GameObject minion = Fixture.Create("Minion");
            wave.AddExtra(minion);
            level.Kill(wave.alive[0]);
            level.Kill(wave.alive[0]);
            Assert.IsFalse(wave.ended, "an extra keeps the wave alive");
            Assert.AreEqual(2, wave.removed, "own enemies removed");
            Assert.IsTrue(wave.RemoveEnemy(minion), "the extra is the wave's");
            Assert.AreEqual(2, wave.removed, "extras do not count as removed");
            Assert.IsTrue(wave.ended, "ended with the last extra");
            Assert.AreEqual(0, level.client.waves.Count, "unregistered");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator AnExhaustedPoolKeepsTheTypePending()
    {
        var level = new WaveLevel(1);
        try
        {
            level.AddPool(0, 1);
            EnemyWave wave = level.Begin(WaveLevel.Spec(2, 0, 0, 0, 0, 0, 0), 1);
            yield return WaveLevel.Tick(wave, 0.6f);
            Assert.AreEqual(1, wave.alive.Count, "one from a pool of one");
            Assert.AreEqual(1, wave.pending.Count, "the other still pending");
            Assert.IsTrue(wave.alive[0] != null, "no null enemy kept");
            level.Kill(wave.alive[0]);
            Assert.IsFalse(wave.ended, "the pending enemy keeps the wave going");
            yield return WaveLevel.Tick(wave, 0.1f);
            Assert.AreEqual(1, wave.alive.Count, "spawned once the pool had one again");
            level.Kill(wave.alive[0]);
            Assert.IsTrue(wave.ended, "then the wave ends");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator ANestIsToldItsWave()
    {
        var level = new WaveLevel(1);
        try
        {
            EnemyWave wave = level.Begin(WaveLevel.Spec(0, 0, 0, 1, 0, 0, 0), 1);
            yield return WaveLevel.Tick(wave, 0.6f);
            Assert.AreEqual(1, wave.alive.Count, "the nest spawned");
            Assert.AreEqual("SetWave", string.Join(",", wave.alive[0].GetComponent<WaveEnemyStub>().received.ToArray()),
                            "the nest's messages");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator ABossWaveSendsBatchesEvery15SecondsWhileItsBossLives()
    {
        var level = new WaveLevel(1);
        try
        {
            EnemyWave wave = level.Begin(WaveLevel.Spec(1, 0, 0, 0, 0, 0, 1), 1);
            Assert.IsTrue(wave is BossWave, "a boss flag makes a boss wave");
            Assert.AreEqual(1, wave.total, "the boss alone at first");
            yield return WaveLevel.Tick(wave, 0.6f);
            Assert.AreEqual(1, wave.alive.Count, "the boss spawned after the start delay");
            GameObject boss = wave.alive[0];
            Assert.IsTrue(boss.name.StartsWith("Stub enemy 12/"), "the boss is type 12: " + boss.name);
            yield return WaveLevel.Tick(wave, 14.8f);
            Assert.AreEqual(1, wave.alive.Count, "no batch before 15 s");
            yield return WaveLevel.Tick(wave, 0.3f);
            Assert.AreEqual(2, wave.alive.Count, "a batch of countA at 15 s");
            Assert.AreEqual(2, wave.total, "the batch adds to the total");
            LogCapture.Take(LogType.Log, GameNames.Logs.WaveReinforcements, 1);

            // With the boss gone no batch comes, even once the next batch is due.
            level.Kill(boss);
            wave.nextSpawnTime = Time.time + 0.2f;
            yield return WaveLevel.Tick(wave, 0.4f);
            Assert.AreEqual(1, wave.alive.Count, "no batch once the boss is dead");
            Assert.AreEqual(2, wave.total, "total unchanged");
            Assert.IsFalse(wave.ended, "the reinforcement keeps the wave going");
            level.Kill(wave.alive[0]);
            Assert.IsTrue(wave.ended, "the wave ends with its last enemy");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator ATakenSpawnAreaStillGetsItsEnemyAfterThirtyTries()
    {
        // walls cover the area, spawn points as given
        for (int blocked = 0; blocked < 2; ++blocked)
        {
            var level = new WaveLevel(1);
            try
            {
                // An empty entry in the scene's list is passed over.
                level.spawnPoints = new[] { null, level.spawnPoints[0] };
                if (blocked == 1)
                {
                    GameObject wall = Fixture.Create("Wall over the area");
                    wall.layer = 15;
                    wall.transform.position = new Vector3(5f, 1f, 5f);
                    wall.transform.localScale = new Vector3(10f, 4f, 10f);
                    wall.AddComponent<BoxCollider>();
                }
                EnemyWave wave = level.Begin(WaveLevel.Spec(1, 0, 0, 0, 0, 0, 0), 1);
                yield return WaveLevel.Tick(wave, 0.6f);
                Assert.AreEqual(1, wave.alive.Count, "spawned, blocked " + blocked);
                Vector3 p = wave.alive[0].transform.position;
                Assert.IsTrue(Mathf.Abs(p.x - 5f) <= 2f && Mathf.Abs(p.z - 5f) <= 2f, "inside the area: " + p);
                LogCapture.Take(LogType.Log, GameNames.Logs.WaveNoFreeSpot, blocked);
            }
            finally
            {
                level.Restore();
            }
            yield return 0;
        }
    }

    // The scene's counts as a wave takes them: negatives are none, a count above the cap is cut to
    // it, and counts whose sum is above the cap lose the excess from the last types first.
    [Test]
    public void CountsOutsideTheirRangeAreClampedWithAWarning()
    {
        int max = WaveSpec.MaxCount;
        // countA, countB, countE in, countA, countB, countE kept, total, warnings (text, number)
        object[,] cases =
        {
            { -3, 2, -1, 0, 2, 0, 2, GameNames.Logs.WaveNegativeCount, 2 },
            { 2000000000, 1, 0, max, 1, 0, max + 1, GameNames.Logs.WaveCountCut, 1 },
            { max, max, max, max, 0, max, WaveSpec.MaxTotal, GameNames.Logs.WaveCountsCut, 1 },
            { max, max, 0, max, max, 0, WaveSpec.MaxTotal, null, 0 },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            var level = new WaveLevel(1);
            try
            {
                EnemyWave wave = level.Begin(WaveLevel.Spec((int)cases[i, 0], (int)cases[i, 1], 0, 0, (int)cases[i, 2], 0, 0), 1);
                string row = "row " + i;
                Assert.AreEqual((int)cases[i, 3], wave.countA, row + " countA");
                Assert.AreEqual((int)cases[i, 4], wave.countB, row + " countB");
                Assert.AreEqual((int)cases[i, 5], wave.countE, row + " countE");
                Assert.AreEqual((int)cases[i, 6], wave.total, row + " total");
                Assert.AreEqual((int)cases[i, 6], wave.pending.Count, row + " pending");
                if (cases[i, 7] != null)
                    LogCapture.Take(LogType.Warning, (string)cases[i, 7], (int)cases[i, 8]);
                Assert.AreEqual(0, LogCapture.Count(LogType.Warning, "Enemy wave"), row + " no other warning");
            }
            finally
            {
                level.Restore();
            }
        }
    }

    // A spawn that finds its pool empty keeps the enemy pending and tries again next frame without a
    // word; it comes once the pool has one again.
    [Test]
    public IEnumerator AnEmptyPoolKeepsTheEnemyPendingQuietly()
    {
        var level = new WaveLevel(1);
        try
        {
            level.AddPool(0, 1);
            EnemyWave wave = level.Begin(WaveLevel.Spec(2, 0, 0, 0, 0, 0, 0), 1);
            yield return WaveLevel.Tick(wave, 4.5f);
            Assert.AreEqual(1, wave.spawned, "the pool's one enemy came");
            Assert.AreEqual(1, wave.pending.Count, "the other waits");
            Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.PoolExhausted), "no exhausted pool line");
            Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.WaveNoFreeSpot), "no spot search");
            GameObject first = wave.alive[0];
            ObjectPool.Release(first.GetComponent<PooledObject>().ticket);
            yield return WaveLevel.Tick(wave, 0.2f);
            Assert.AreEqual(2, wave.spawned, "the released enemy came again");
            Assert.AreEqual(0, wave.pending.Count, "nothing pending");
        }
        finally
        {
            level.Restore();
        }
    }

    // A spawn area whose place or size is not a finite number places nothing; the finite one is used.
    [Test]
    public IEnumerator ANonFiniteSpawnAreaIsNeverUsed()
    {
        var level = new WaveLevel(1);
        try
        {
            GameObject bad = WaveLevel.SpawnArea(new Vector3(-5f, 0f, -5f), 4f);
            bad.transform.localScale = new Vector3(float.NaN, 1f, float.PositiveInfinity);
            level.spawnPoints = new[] { bad, level.spawnPoints[0], bad };
            EnemyWave wave = level.Begin(WaveLevel.Spec(3, 0, 0, 0, 0, 0, 0), 1);
            yield return WaveLevel.Tick(wave, 4.5f);
            Assert.AreEqual(3, wave.spawned, "all came");
            foreach (GameObject enemy in wave.alive)
            {
                Vector3 p = enemy.transform.position;
                Assert.IsTrue(Mathf.Abs(p.x - 5f) <= 2f && Mathf.Abs(p.z - 5f) <= 2f, "inside the finite area: " + p);
            }
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public void AWaveWithoutSpawnPointsDoesNotStart()
    {
        var level = new WaveLevel(1);
        try
        {
            level.spawnPoints = new GameObject[0];
            EnemyWave wave = level.Begin(WaveLevel.Spec(2, 0, 0, 0, 0, 0, 0), 1);
            wave.Tick();
            wave.SpawnEnemy(0);
            Assert.AreEqual(0, level.client.waves.Count, "not registered");
            Assert.AreEqual(0, wave.spawned, "nothing spawned");
            LogCapture.Take(LogType.Error, GameNames.Logs.WaveNoSpawnPoints, 1);
        }
        finally
        {
            level.Restore();
        }
    }
}
