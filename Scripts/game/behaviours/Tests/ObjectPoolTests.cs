using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The pools built at a level's start, handing out and taking back, and the input they refuse.
public class ObjectPoolTests
{
    static readonly int[] NormalCapacity = { 20, 20, 20, 30, 20, 110, 20, 30, 50, 20, 30, 150, 3, 30, 30, 110, 110, 20, 20 };
    static readonly int[] LowEndCapacity = { 15, 15, 15, 15, 10, 110, 20, 30, 50, 20, 30, 100, 3, 30, 30, 110, 110, 15, 15 };
    static readonly int[] LowEndPrefabKinds = { 0, 1, 2, 3, 8, 17, 18 };

    [Test]
    public void EveryKindIsBuiltParkedAtItsDeviceCapacity()
    {
        PlayersFixture.InstallMatch(false);
        foreach (bool lowEnd in new[] { false, true })
        {
            System.Action done = PlayersFixture.BuildPools(lowEnd);
            try
            {
                int[] expected = lowEnd ? LowEndCapacity : NormalCapacity;
                int total = 0;
                for (int kind = 0; kind < ObjectPool.KindCount; ++kind)
                {
                    SinglePool pool = ObjectPool.pools[(PoolableType)kind];
                    string label = (lowEnd ? "low-end " : "") + "kind " + kind;
                    Assert.AreEqual(expected[kind], pool.capacity, label + " capacity");
                    Assert.AreEqual(pool.capacity, pool.available, label + " all free");
                    total += pool.capacity;
                    bool lowPrefab = lowEnd && System.Array.IndexOf(LowEndPrefabKinds, kind) >= 0;
                    string prefab = (lowPrefab ? "pool/low/kind" : "pool/kind") + kind.ToString("00");
                    GameObject first = pool.objects[0];
                    Assert.IsTrue(first.name.StartsWith(prefab), label + " made from " + prefab + ", not " + first.name);
                    Assert.IsFalse(first.active, label + " parked inactive");
                    Assert.AreEqual(ObjectPool.parkPosition, first.transform.position, 0.01f, label + " parked");
                    Assert.IsTrue(first.transform.parent == ObjectPool.root.transform, label + " under the pool's root");
                }
                Assert.AreEqual(lowEnd ? PlayersFixture.LowEndPoolObjects : PlayersFixture.NormalPoolObjects, total,
                                "objects in all pools");
                LogCapture.Take(LogType.Log, GameNames.Logs.PoolBuilt, ObjectPool.KindCount);
            }
            finally
            {
                done();
            }
        }
    }

    [Test]
    public void AReleasedObjectIsTheNextHandedOutOfAnEmptyPool()
    {
        PlayersFixture.InstallMatch(false);
        System.Action done = PlayersFixture.BuildPools(false);
        try
        {
            var given = new List<GameObject>();
            for (int i = 0; i < 20; ++i)
            {
                var at = new Vector3(i, 1f, 2f);
                GameObject spawned = ObjectPool.Spawn(PoolableType.Enemy0, at, Quaternion.identity);
                Assert.IsNotNull(spawned, "spawn " + i);
                Assert.IsTrue(spawned.active, "spawn " + i + " active");
                Assert.AreEqual(at, spawned.transform.position, 0.001f, "spawn " + i + " placed");
                PooledObject member = spawned.GetComponent<PooledObject>();
                Assert.IsTrue(member.hasTicket, "spawn " + i + " told its ticket");
                Assert.AreEqual(i, member.ticket.index, "spawn " + i + " slot");
                Assert.IsFalse(given.Contains(spawned), "spawn " + i + " a new object");
                given.Add(spawned);
            }
            Assert.IsNull(ObjectPool.Spawn(PoolableType.Enemy0, Vector3.zero, Quaternion.identity), "the 21st spawn");
            LogCapture.Take(LogType.Log, GameNames.Logs.PoolExhausted, 1);

            given[7].GetComponent<PooledObject>().ReturnToPool();
            Assert.IsFalse(given[7].active, "returned object inactive");
            Assert.AreEqual(ObjectPool.parkPosition, given[7].transform.position, 0.01f, "returned object parked");
            Assert.IsTrue(given[7] == ObjectPool.Spawn(PoolableType.Enemy0, Vector3.zero, Quaternion.identity),
                          "after a release, the released object");
            Assert.IsNull(ObjectPool.Spawn(PoolableType.Enemy0, Vector3.zero, Quaternion.identity), "then none again");
            Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.PoolExhausted), "the kind was named already");
        }
        finally
        {
            done();
        }
    }

    // A pellet gun held down meets its empty pool on every burst: one line a level names the
    // kind and its size, the refusals after it are only counted, and the level's end (its match
    // client going with the scene) reports the count once.
    [Test]
    public IEnumerator AnEmptyPoolIsNamedOncePerLevelWithItsSize()
    {
        PlayersFixture.InstallMatch(false);
        for (int level = 1; level <= 2; ++level)
        {
            MatchClient client = PlayerParts.CentralObject(1);
            System.Action done = PlayersFixture.BuildPools(false);
            try
            {
                for (int i = 0; i < 30 + 100; ++i)
                    ObjectPool.Spawn(PoolableType.Pellet, Vector3.zero, Quaternion.identity);
                LogCapture.Take(LogType.Log, GameNames.Logs.PoolExhausted + (int)PoolableType.Pellet + " (all 30 in use)", 1);
                Assert.AreEqual(100, ObjectPool.pools[PoolableType.Pellet].refused, "level " + level + ": refusals counted");
                Assert.AreEqual(0, ObjectPool.pools[PoolableType.Enemy0].refused, "level " + level + ": other kinds");
                Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.PoolRefusedCount), "no count while it plays");

                Object.Destroy(client.gameObject);
                yield return null;
                LogCapture.Take(LogType.Log, GameNames.Logs.PoolRefusedCount + (int)PoolableType.Pellet + ": 100 (30 in the pool)", 1);
                ObjectPool.ReportRefused();
                Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.PoolRefusedCount),
                                "level " + level + ": one line, for the kind that ran out, once");
            }
            finally
            {
                done();
            }
        }
    }

    [Test]
    public void ADoubleReleaseNeverHandsAnObjectOutTwice()
    {
        PlayersFixture.InstallMatch(false);
        System.Action done = PlayersFixture.BuildPools(false);
        try
        {
            var boss = new GameObject[3];
            for (int i = 0; i < 3; ++i)
                boss[i] = ObjectPool.Spawn(PoolableType.Boss, Vector3.zero, Quaternion.identity);
            PooledObject first = boss[0].GetComponent<PooledObject>();
            first.ReturnToPool();
            first.ReturnToPool();
            LogCapture.Take(LogType.Error, GameNames.Logs.PoolFreeSlotReleased, 1);
            Assert.AreEqual(1, ObjectPool.pools[PoolableType.Boss].available, "one free slot");
            Assert.IsTrue(boss[0] == ObjectPool.Spawn(PoolableType.Boss, Vector3.zero, Quaternion.identity), "handed out once");
            Assert.IsNull(ObjectPool.Spawn(PoolableType.Boss, Vector3.zero, Quaternion.identity), "not a second time");
            LogCapture.Take(LogType.Log, GameNames.Logs.PoolExhausted, 1);
        }
        finally
        {
            done();
        }
    }

    [Test]
    public void KindsAndTicketsThePoolDidNotMakeAreRefused()
    {
        PlayersFixture.InstallMatch(false);
        System.Action done = PlayersFixture.BuildPools(false);
        try
        {
            foreach (int kind in new[] { -1, 19, int.MaxValue })
            {
                Assert.IsNull(ObjectPool.Spawn((PoolableType)kind, Vector3.zero, Quaternion.identity), "spawn of kind " + kind);
                ObjectPool.Release(new PoolTicket((PoolableType)kind, 0));
                LogCapture.Take(LogType.Error, GameNames.Logs.PoolKindOutOfRange, 2);
            }
            GameObject held = ObjectPool.Spawn(PoolableType.Boss, Vector3.zero, Quaternion.identity);
            // slot never handed out, slots outside the pool
            foreach (int slot in new[] { 1, 3, -1, 1000 })
                ObjectPool.Release(new PoolTicket(PoolableType.Boss, slot));
            LogCapture.Take(LogType.Error, GameNames.Logs.PoolFreeSlotReleased, 1);
            LogCapture.Take(LogType.Error, GameNames.Logs.PoolTicketUnknown, 3);
            Assert.IsTrue(held.active, "the object handed out is untouched");
            Assert.AreEqual(2, ObjectPool.pools[PoolableType.Boss].available, "free slots unchanged");
        }
        finally
        {
            done();
        }
    }

    [Test]
    public void AnUnloadablePrefabLeavesItsKindEmpty()
    {
        PlayersFixture.InstallMatch(false);
        string kept = ObjectPool.prefabPaths[PoolableType.Spare];
        ObjectPool.prefabPaths[PoolableType.Spare] = "pool/no such prefab";
        System.Action done = PlayersFixture.BuildPools(false);
        try
        {
            LogCapture.Take(LogType.Error, GameNames.Logs.PoolPathUnloadable + "pool/no such prefab", 1);
            Assert.IsNull(ObjectPool.Spawn(PoolableType.Spare, Vector3.zero, Quaternion.identity), "nothing of that kind");
            LogCapture.Take(LogType.Log, GameNames.Logs.PoolExhausted, 1);
            Assert.IsNotNull(ObjectPool.Spawn(PoolableType.Boss, Vector3.zero, Quaternion.identity), "other kinds still built");
        }
        finally
        {
            done();
            ObjectPool.prefabPaths[PoolableType.Spare] = kept;
        }
    }

    [Test]
    public void WithoutPoolsAClientGetsNothingAndALocalMatchCountsFromTwo()
    {
        MatchController match = PlayersFixture.InstallMatch(true);
        System.Action done = PlayersFixture.BuildPools(false);
        var made = new List<GameObject>();
        try
        {
            Assert.IsFalse(ObjectPool.usePools, "no pools in a networked match");
            Assert.AreEqual(0, ObjectPool.root.transform.childCount, "no objects made");
            Assert.IsNull(ObjectPool.Spawn(PoolableType.Pellet, Vector3.zero, Quaternion.identity), "a client spawns nothing");
            LogCapture.Take(LogType.Log, GameNames.Logs.PoolClientSpawn, 1);

            // The match is read again at each spawn: once it is no longer networked, objects are
            // made one by one and kept under running numbers.
            match.networked = false;
            int firstNumber = ObjectPool.nextLooseId + 1;
            Assert.AreEqual(2, firstNumber, "the first running number");
            for (int i = 0; i < 2; ++i)
            {
                GameObject loose = ObjectPool.Spawn(PoolableType.Pellet, new Vector3(0f, i, 0f), Quaternion.identity);
                Assert.IsNotNull(loose, "loose object " + i);
                made.Add(loose);
                PooledObject member = loose.GetComponent<PooledObject>();
                Assert.AreEqual(firstNumber + i, member.ticket.index, "running number of object " + i);
                Assert.IsTrue(ObjectPool.looseObjects[member.ticket.index] == loose, "kept under its number");
            }
            made[0].GetComponent<PooledObject>().ReturnToPool();
            Assert.IsFalse(ObjectPool.looseObjects.ContainsKey(firstNumber), "a returned loose object is let go");
            ObjectPool.Release(new PoolTicket(PoolableType.Pellet, firstNumber));
            LogCapture.Take(LogType.Error, GameNames.Logs.PoolTicketUnknown, 1);
        }
        finally
        {
            foreach (GameObject loose in made)
            {
                if (loose != null)
                    Object.Destroy(loose);
            }
            done();
        }
    }
}
