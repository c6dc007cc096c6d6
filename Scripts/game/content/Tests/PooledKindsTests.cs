using System;
using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;
using Object = VemtaEngine.Object;

// The pooled kinds of the game data in a level, as a match uses them: each comes out of the pool
// that the level's start builds and sets itself up. Enemies come in through a wave, join the
// director, walk, attack a stand-in player and die back into the pool; a nest releases its
// minion; player shots hit an enemy and go back; shells fall and go back. Any error an object
// logs on the way fails the test (the runner fails a test on every logged error).
class PooledKindsTests
{
    const int LevelStartFrames = 5;
    const float WalkSeconds = 0.6f;
    const float Patience = 3f;
    // A bite lands within 2 units; the stand-in stands closer than that, in front of the enemy.
    const float StandInDistance = 1.5f;
    const int StandInHitPoints = 1000;

    struct EnemyKind
    {
        public int kind;
        public string[] clips;      // the clips its type plays
        public bool glow;
        public bool anchor;
        public bool bites;          // a melee module takes its target
        public bool blasts;         // the fire message sets off an area blast

        public EnemyKind(int kind, string[] clips, bool glow, bool anchor, bool bites, bool blasts)
        {
            this.kind = kind;
            this.clips = clips;
            this.glow = glow;
            this.anchor = anchor;
            this.bites = bites;
            this.blasts = blasts;
        }
    }

    // Which clips, glow and anchor a type's set-up and animation rules look for.
    static readonly EnemyKind[] Enemies =
    {
        new EnemyKind(0, new[] { GameNames.Animations.Walk, GameNames.Animations.Attack, GameNames.Animations.Death },
                      true, false, true, false),
        new EnemyKind(1, new[] { GameNames.Animations.Walk, GameNames.Animations.Crawl, GameNames.Animations.Hit,
                                  GameNames.Animations.Death }, false, true, false, false),
        new EnemyKind(2, new[] { GameNames.Animations.Crawl, GameNames.Animations.Attack, GameNames.Animations.Death },
                      true, false, true, false),
        new EnemyKind(3, new[] { GameNames.Animations.Loop }, false, false, true, false),
        new EnemyKind(12, new[] { GameNames.Animations.Crawl, GameNames.Animations.Attack, GameNames.Animations.Hit,
                                  GameNames.Animations.Death }, true, true, true, true),
        new EnemyKind(17, new[] { GameNames.Animations.Walk, GameNames.Animations.Attack, GameNames.Animations.Death },
                      true, false, true, false),
        new EnemyKind(18, new[] { GameNames.Animations.Walk, GameNames.Animations.Idle, GameNames.Animations.Special,
                                  GameNames.Animations.Death18 }, false, false, false, true),
    };

    static readonly PoolableType[] PlayerShots =
    {
        PoolableType.HeatTwinShot, PoolableType.Pellet, PoolableType.PelletLevel1, PoolableType.PelletLevel2,
        PoolableType.HeatShotLevel1, PoolableType.HeatShotLevel2,
    };

    static readonly PoolableType[] Shells = { PoolableType.PelletShell, PoolableType.HeatShell };

    static readonly string[,] LowCopies =
    {
        { GameNames.Prefabs.Pool00Low, "0" }, { GameNames.Prefabs.Pool01Low, "1" }, { GameNames.Prefabs.Pool02Low, "2" }, { GameNames.Prefabs.Pool03Low, "3" },
        { GameNames.Prefabs.Pool17Low, "17" }, { GameNames.Prefabs.Pool18Low, "18" },
    };

    MatchClient m_Client;
    GameObject m_SpawnPoint;

    IEnumerator LoadFirstLevel()
    {
        IEnumerator loading = SceneLoads.Load(LevelTables.PrefsKey(1), LevelStartFrames);
        while (loading.MoveNext())
            yield return loading.Current;
        m_Client = MatchClient.Find();
        Assert.IsTrue(m_Client != null && m_Client.director != null, "the level's match client and director");
        Assert.IsTrue(ObjectPool.pools != null, "the level built its pools");
        // The level runs no match: the director sees no players and would clear every target.
        m_Client.director.Pause();
        m_SpawnPoint = new GameObject("Test Spawn Point");
    }

    static IEnumerator WaitFor(Func<bool> done, string what)
    {
        float end = Time.time + Patience;
        while (!done() && Time.time < end)
            yield return 0;
        Assert.IsTrue(done(), what);
    }

    static bool BackInPool(PoolableType kind, GameObject spawned)
    {
        SinglePool pool = ObjectPool.pools[kind];
        int slot = Array.IndexOf(pool.objects, spawned);
        return slot >= 0 && pool.free[slot] && !spawned.active;
    }

    bool Registered(GameObject enemy)
    {
        foreach (EnemyRecord record in m_Client.director.records)
        {
            if (record.enemy == enemy)
                return true;
        }
        return false;
    }

    // A player as far as the enemies' attacks are concerned: hit points, a collider on the
    // players' layer and the player tag.
    static Health StandIn(Vector3 at)
    {
        GameObject player = new GameObject("Stand-in Player");
        player.AddComponent<CapsuleCollider>();
        player.tag = GameNames.Tags.Player;
        player.layer = GameNames.Layers.Players;
        player.transform.position = at + new Vector3(0f, 1f, 0f);
        Health health = player.AddComponent<Health>();
        health.maxHealth = StandInHitPoints;
        return health;
    }

    // A wave's spawn: through the pool at a free spot of its spawn point, then activated as the
    // wave activates its enemies.
    GameObject SpawnThroughWave(int kind, Vector3 at)
    {
        m_SpawnPoint.transform.position = at;
        var wave = new EnemyWave();
        wave.matchClient = m_Client;
        wave.SetSpawnPoints(new[] { m_SpawnPoint });
        GameObject spawned = wave.SpawnEnemy(kind);
        Assert.IsTrue(spawned != null && spawned.active, "kind " + kind + " comes out of the pool");
        return spawned;
    }

    static void ExpectEnemyBody(GameObject enemy, EnemyKind expected, string label)
    {
        Assert.IsTrue(enemy.CompareTag(GameNames.Tags.Enemy), label + " has the enemy tag");
        Assert.AreEqual(GameNames.Layers.Enemies, enemy.layer, label + " on the enemies' layer");
        Assert.IsTrue(enemy.GetComponent<Collider>() != null && enemy.GetComponent<Rigidbody>() != null,
                      label + " has a collider and a rigid body");
        EnemyController controller = enemy.GetComponent<EnemyController>();
        Assert.IsTrue(controller != null && controller.setUp, label + " set itself up");
        Assert.AreEqual(expected.kind, controller.enemyType, label + " type");
        Assert.IsTrue(controller.bodyRenderer != null && controller.attack != null && controller.health != null,
                      label + " found its body, attack module and health");
        foreach (string clip in expected.clips)
            Assert.IsTrue(controller.Clip(clip) != null, label + " plays " + clip);
        Assert.AreEqual(expected.glow, controller.glowObject != null, label + " glow");
        if (controller.glowObject != null)
            Assert.IsFalse(controller.glowObject.active, label + " starts with its glow hidden");
        Assert.AreEqual(expected.anchor, controller.anchor != null, label + " anchor");
        // Every kind walks round walls by path; all but the nest's small minions are marked at the
        // screen's edge while off it.
        Assert.IsTrue(enemy.GetComponent<PathSeeker>() != null, label + " walks with a path seeker");
        Assert.AreEqual(expected.kind != (int)PoolableType.Minion, enemy.GetComponent<OffscreenMarker>() != null,
                        label + " off-screen marker");
    }

    [Test]
    IEnumerator EveryEnemyKindJoinsAWaveMovesAttacksAndDies()
    {
        IEnumerator loading = LoadFirstLevel();
        while (loading.MoveNext())
            yield return loading.Current;
        Vector3 at = new Vector3(-4f, 0f, -3f);
        foreach (EnemyKind expected in Enemies)
        {
            string label = "kind " + expected.kind;
            PoolableType kind = (PoolableType)expected.kind;
            GameObject enemy;
            if (kind == PoolableType.Minion)
            {
                GameObject nest = SpawnThroughWave((int)PoolableType.MinionNest, at + new Vector3(0f, 0f, 3f));
                Assert.IsTrue(Registered(nest), "the nest joined the match");
                yield return 0;
                nest.GetComponent<MinionSpawner>().SpawnMinion();
                enemy = Array.Find(ObjectPool.pools[kind].objects, pooled => pooled.active);
                Assert.IsTrue(enemy != null, "the nest released a minion");
                nest.GetComponent<Health>().ChangeHealth(-nest.GetComponent<Health>().maxHealth);
                yield return WaitFor(() => BackInPool(PoolableType.MinionNest, nest),
                                     "the nest went back when destroyed");
                enemy.transform.position = at;
            }
            else
                enemy = SpawnThroughWave(expected.kind, at);
            ExpectEnemyBody(enemy, expected, label);
            EnemyController controller = enemy.GetComponent<EnemyController>();
            Assert.IsTrue(controller.active && Registered(enemy), label + " is active and known to the director");
            yield return 0;

            // Walk: the director's frame step, as it runs for an enemy it steers. The model's
            // locomotion clip turns it as it goes.
            Vector3 start = enemy.transform.position;
            Transform model = controller.model.transform;
            float turned = 0f;
            controller.SetMoveDirection(Vector3.right);
            float walkEnd = Time.time + WalkSeconds;
            while (Time.time < walkEnd)
            {
                controller.FrameStep();
                yield return 0;
                turned = Mathf.Max(turned, Quaternion.Angle(Quaternion.identity, model.localRotation));
            }
            controller.Stop();
            Assert.IsTrue(enemy.transform.position.x - start.x > 0.3f,
                          label + " walked, from " + start + " to " + enemy.transform.position);
            Assert.IsTrue(turned > 1f, label + ": its locomotion clip moved the model");

            enemy.transform.rotation = Quaternion.identity;
            Health target = StandIn(enemy.transform.position + new Vector3(StandInDistance, 0f, 0f));
            yield return 0;
            if (expected.bites)
            {
                controller.SetTarget(target.gameObject);
                yield return WaitFor(() => target.health < target.maxHealth, label + " bit the stand-in");
                controller.ClearTarget();
            }
            if (expected.blasts)
            {
                int before = target.health;
                enemy.SendMessage(GameNames.Messages.Fire, SendMessageOptions.RequireReceiver);
                yield return WaitFor(() => target.health < before, label + " blasted the stand-in");
            }
            Object.Destroy(target.gameObject);

            // No match runs here, so no player is in it when the drop lands: it lands all the same.
            ProgressMeter meter = m_Client.GetComponent<ProgressMeter>();
            float droppedBefore = meter.dropped;
            Health health = enemy.GetComponent<Health>();
            health.ChangeHealth(-health.maxHealth);
            yield return WaitFor(() => BackInPool(kind, enemy), label + " died back into the pool");
            Assert.IsTrue(controller.dead && !Registered(enemy), label + " left the director when it died");
            if (enemy.GetComponent<DropPoint>() != null)
                yield return WaitFor(() => meter.dropped > droppedBefore, label + "'s drop landed");
            at.x += 2.5f;
        }
    }

    [Test]
    IEnumerator PlayerShotsHitAnEnemyAndGoBack()
    {
        IEnumerator loading = LoadFirstLevel();
        while (loading.MoveNext())
            yield return loading.Current;
        GameObject enemy = SpawnThroughWave((int)PoolableType.Enemy3, new Vector3(4f, 0f, -3f));
        Health health = enemy.GetComponent<Health>();
        foreach (PoolableType kind in PlayerShots)
        {
            string label = "kind " + (int)kind;
            Vector3 centre = enemy.transform.position + new Vector3(0f, 0.8f, 0f);
            GameObject spawned = ObjectPool.Spawn(kind, centre - new Vector3(3f, 0f, 0f), Quaternion.identity);
            Assert.IsTrue(spawned != null && spawned.CompareTag(GameNames.Tags.PlayerShot),
                          label + " is a player shot");
            Collider collider = spawned.GetComponent<Collider>();
            Rigidbody body = spawned.GetComponent<Rigidbody>();
            Assert.IsTrue(collider != null && !collider.isTrigger && body != null && !body.isKinematic,
                          label + " flies on the physics and collides");
            Projectile shot = spawned.GetComponent<Projectile>();
            Assert.IsTrue(shot != null, label + " is a projectile");
            shot.SetDamage(5);
            shot.Launch(12f);
            shot.SetRanges(10f, 20f);
            shot.BeginFlight();
            int before = health.health;
            yield return WaitFor(() => health.health < before, label + " hurt the enemy");
            yield return WaitFor(() => BackInPool(kind, spawned), label + " went back after its hit");
        }
        health.ChangeHealth(-health.maxHealth);
        yield return WaitFor(() => BackInPool(PoolableType.Enemy3, enemy), "the target went back");
    }

    [Test]
    IEnumerator ShellsFallAndGoBack()
    {
        IEnumerator loading = LoadFirstLevel();
        while (loading.MoveNext())
            yield return loading.Current;
        foreach (PoolableType kind in Shells)
        {
            string label = "kind " + (int)kind;
            Vector3 from = new Vector3(0f, 1f, -3f);
            GameObject shell = ObjectPool.Spawn(kind, from, Quaternion.identity);
            Assert.IsTrue(shell != null && shell.GetComponent<LaunchedDebris>() != null, label + " is debris");
            yield return 0;
            yield return 0;
            Assert.IsTrue(shell.transform.position != from, label + " was thrown");
            yield return WaitFor(() => BackInPool(kind, shell), label + " went back after its lifetime");
        }
    }

    // The low-detail copies are what a low-end device pools instead: each sets itself up as the
    // kind it stands for.
    [Test]
    IEnumerator LowDetailCopiesSetThemselvesUpAsTheirKind()
    {
        IEnumerator loading = LoadFirstLevel();
        while (loading.MoveNext())
            yield return loading.Current;
        for (int i = 0; i < LowCopies.GetLength(0); ++i)
        {
            GameObject prefab = Resources.Load(LowCopies[i, 0]) as GameObject;
            Assert.IsTrue(prefab != null, LowCopies[i, 0] + " loads");
            GameObject copy = (GameObject)Object.Instantiate(prefab, new Vector3(2f * i, 0f, 3f), Quaternion.identity);
            int kind = int.Parse(LowCopies[i, 1]);
            EnemyKind expected = Array.Find(Enemies, e => e.kind == kind);
            Assert.IsTrue(copy.GetComponent<PooledObject>() != null, LowCopies[i, 0] + " is poolable");
            ExpectEnemyBody(copy, expected, LowCopies[i, 0]);
            yield return 0;
            Object.Destroy(copy);
        }
    }
}
