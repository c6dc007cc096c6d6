using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Stands in for a minion's controller: records the messages a nest sends to what it released.
public class MinionProbe : MonoBehaviour
{
    public int activations;
    public Collider ignored;

    public void Activate()
    {
        activations += 1;
    }

    public void IgnoreCollisionWith(Collider other)
    {
        ignored = other;
    }
}

// The minion nest: spawning under the enemy cap, its holds, its return to the pool, its facing.
public class MinionSpawnerTests
{
    // A pool of the kind whose objects carry the given behaviour; the returned action puts the
    // pool's tables back.
    static System.Action InstallPool<T>(PoolableType kind, int capacity) where T : Component
    {
        Dictionary<PoolableType, SinglePool> kept = ObjectPool.pools;
        bool keptUse = ObjectPool.usePools;
        var pool = new SinglePool(capacity);
        for (int i = 0; i < capacity; ++i)
        {
            GameObject made = Fixture.Create(kind + " " + i);
            pool.members[i] = made.AddComponent<PooledObject>();
            made.AddComponent<T>();
            made.SetActiveRecursively(false);
            pool.objects[i] = made;
            pool.free[i] = true;
        }
        ObjectPool.pools = new Dictionary<PoolableType, SinglePool> { { kind, pool } };
        ObjectPool.usePools = true;
        return () =>
        {
            ObjectPool.pools = kept;
            ObjectPool.usePools = keptUse;
        };
    }

    static MinionSpawner NewNest(MatchClient client)
    {
        GameObject nest = Fixture.Create("nest");
        nest.AddComponent<BoxCollider>();
        nest.AddComponent("MeshRenderer");
        MinionSpawner spawner = nest.AddComponent<MinionSpawner>();
        spawner.matchClient = client;
        return spawner;
    }

    static int Activations()
    {
        int n = 0;
        foreach (GameObject made in ObjectPool.pools[PoolableType.Minion].objects)
            n += made.GetComponent<MinionProbe>().activations;
        return n;
    }

    [Test]
    public IEnumerator ANestAtTheCapWaitsAndSpawnsOnTheFrameTheCountDrops()
    {
        System.Action restore = InstallPool<MinionProbe>(PoolableType.Minion, 2);
        try
        {
            MatchClient client = EnemyDirectorScene.NewClient(false);
            MinionSpawner spawner = NewNest(client);
            yield return null;
            spawner.Activate();
            client.controller.liveEnemies = ScreenHost.ObjectBudget;
            spawner.nextSpawn = Time.time - 1f;
            yield return null;
            yield return null;
            Assert.AreEqual(0, Activations(), "nothing at the cap");
            Assert.IsTrue(spawner.nextSpawn < Time.time, "the spawn stays due");

            client.controller.liveEnemies -= 1;
            yield return null;
            GameObject first = ObjectPool.pools[PoolableType.Minion].objects[0];
            Assert.AreEqual(1, Activations(), "one minion once the count drops");
            Assert.IsTrue(first.active, "handed out");
            Assert.IsTrue(first.GetComponent<MinionProbe>().ignored == spawner.collider, "it ignores the nest");
            Assert.AreEqual(Time.time + spawner.interval, spawner.nextSpawn, 0.0001, "next in 6 s");

            // the second empties the pool; the third finds none and is skipped
            spawner.nextSpawn = Time.time - 1f;
            yield return null;
            spawner.nextSpawn = Time.time - 1f;
            yield return null;
            Assert.AreEqual(2, Activations(), "an exhausted pool gives nothing more");
            Assert.AreEqual(Time.time + spawner.interval, spawner.nextSpawn, 0.0001, "the skipped minion waits its interval");
            LogCapture.Take(LogType.Log, GameNames.Logs.PoolExhausted, 1);
        }
        finally
        {
            restore();
        }
    }

    [Test]
    public IEnumerator ABlockedOrPausedNestHoldsItsSpawn()
    {
        System.Action restore = InstallPool<MinionProbe>(PoolableType.Minion, 2);
        try
        {
            MatchClient client = EnemyDirectorScene.NewClient(false);
            MinionSpawner spawner = NewNest(client);
            yield return null;
            spawner.Activate();
            spawner.blocked = true;
            spawner.nextSpawn = Time.time - 1f;
            yield return null;
            Assert.AreEqual(0, Activations(), "blocked: nothing");
            spawner.blocked = false;

            spawner.Pause();
            float due = Time.time + 0.5f;
            spawner.nextSpawn = due;
            float held = 0f;
            for (int i = 0; i < 40; ++i)
            {
                yield return null;
                held += Time.deltaTime;
            }
            Assert.AreEqual(due + held, spawner.nextSpawn, 0.0001, "a pause delays the spawn as long as it lasts");
            Assert.AreEqual(0, Activations(), "paused: nothing");
            spawner.Resume();
            spawner.nextSpawn = Time.time - 1f;
            yield return null;
            Assert.AreEqual(1, Activations(), "resumed: spawns");
        }
        finally
        {
            restore();
        }
    }

    [Test]
    public void ADestroyedNestLeavesTheMatchAndGoesBackToThePool()
    {
        System.Action restore = InstallPool<MinionSpawner>(PoolableType.MinionNest, 1);
        try
        {
            MatchClient client = EnemyDirectorScene.NewClient(false);
            GameObject nest = ObjectPool.Spawn(PoolableType.MinionNest, Vector3.zero, Quaternion.identity);
            nest.transform.position = new Vector3(5f, 0f, -5f);
            MinionSpawner spawner = nest.GetComponent<MinionSpawner>();
            spawner.matchClient = client;
            string wreckName = GameNames.Prefabs.DeathEffectA + "(Clone)";
            int wrecks = EnemyFixture.Count(wreckName);
            spawner.Activate();
            spawner.Activate();
            Assert.AreEqual(1, client.controller.liveEnemies, "a repeated activation counts once");
            spawner.OnDown();
            Assert.IsFalse(spawner.active, "out of the match");
            Assert.AreEqual(0, client.controller.liveEnemies, "no longer live");
            Assert.IsFalse(nest.active, "parked");
            Assert.IsTrue(ObjectPool.pools[PoolableType.MinionNest].free[0], "its slot is free again");
            Assert.AreEqual(wrecks + 1, EnemyFixture.Count(wreckName), "one wreck left behind");
            bool inPlace = false;
            foreach (Object o in Object.FindObjectsOfType(typeof(Transform)))
            {
                var t = (Transform)o;
                if (t.gameObject.name == wreckName && (t.position - new Vector3(5f, 0f, -5f)).magnitude < 0.0001f)
                    inPlace = true;
            }
            Assert.IsTrue(inPlace, "the wreck stands where the nest stood");

            // Parked while a blocker touched it (it cannot hear the blocker leave) and with the wave
            // of its last life: handed out again it is free to spawn and belongs to no wave.
            spawner.blocked = true;
            spawner.wave = new StandardWave();
            Assert.IsTrue(nest == ObjectPool.Spawn(PoolableType.MinionNest, Vector3.zero, Quaternion.identity), "the same nest");
            Assert.IsFalse(spawner.blocked, "not blocked");
            Assert.IsNull(spawner.wave, "no wave");
            Assert.IsFalse(spawner.active, "waits for its activation");
        }
        finally
        {
            restore();
        }
    }

    [Test]
    public IEnumerator TheRelayTellsTheMatchWhenTheNestsBodyIsOnScreen()
    {
        MatchClient client = EnemyDirectorScene.NewClient(false);
        MinionSpawner spawner = NewNest(client);
        GameObject enemy = spawner.gameObject;
        yield return null;
        VisibilityRelay relay = enemy.GetComponent<VisibilityRelay>();
        Assert.IsTrue(relay != null && relay.spawner == spawner, "a relay on the body's object");
        client.RegisterEnemy(enemy);
        enemy.SendMessage("OnBecameVisible");
        enemy.SendMessage("OnBecameVisible");
        Assert.IsTrue(spawner.visible, "seen");
        Assert.IsTrue(client.VisibleEnemies().Contains(enemy), "in the match's visible list");
        enemy.SendMessage("OnBecameInvisible");
        Assert.IsFalse(spawner.visible, "out of sight");
        Assert.AreEqual(0, client.VisibleEnemies().Count, "off the visible list, however often it was seen");
    }

    [Test]
    public IEnumerator ANestInACornerFacesAwayFromBothWalls()
    {
        var walls = new[] { new Vector3(2f, 0f, 0f), new Vector3(0f, 0f, 2f) };
        var sizes = new[] { new Vector3(0.5f, 2f, 10f), new Vector3(10f, 2f, 0.5f) };
        for (int i = 0; i < walls.Length; ++i)
        {
            GameObject wall = Fixture.Create("corner wall " + i);
            wall.layer = GameNames.Layers.Walls;
            wall.transform.position = new Vector3(100f, 0f, 100f) + walls[i];
            wall.transform.localScale = sizes[i];
            wall.AddComponent<BoxCollider>();
        }
        GameObject nest = Fixture.Create("cornered nest");
        nest.transform.position = new Vector3(100f, 0f, 100f);
        yield return null;
        MinionSpawner spawner = nest.AddComponent<MinionSpawner>();
        spawner.enabled = false;
        spawner.FaceAwayFromWalls();
        Assert.AreEqual(new Vector3(-1f, 0f, -1f).normalized, nest.transform.forward, 0.0001f, "the diagonal out of the corner");
    }
}
