using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Debris, blasts and timed removal, over game time.
class ShortLivedEffectTests
{
    const float Frame = 1f / 60f;

    // Remembers every object it wakes up on: how a test finds what a behaviour instantiated.
    public class SpawnWitness : MonoBehaviour
    {
        public static List<GameObject> seen = new List<GameObject>();

        void Awake()
        {
            seen.Add(gameObject);
        }
    }

    // The size of the turn between two angles in degrees, whatever their wrapping.
    static float Turn(float from, float to)
    {
        float turn = (to - from) % 360f;
        if (turn < 0f)
            turn += 360f;
        return Mathf.Min(turn, 360f - turn);
    }

    [Test]
    void DebrisIsThrownUpAndBackwardsAlongItsOwnYaw()
    {
        float[] yaws = { 0f, 90f, 180f, -45f };
        foreach (float yaw in yaws)
        {
            for (int throwIndex = 0; throwIndex < 25; throwIndex++)
            {
                LaunchedDebris piece = PlayerParts.Dormant<LaunchedDebris>("Debris");
                piece.transform.eulerAngles = new Vector3(30f, yaw, 20f);
                piece.OnSpawned(new PoolTicket(PoolableType.PelletShell, 0));
                string label = "yaw " + yaw + " throw " + throwIndex;
                Vector3 euler = piece.transform.eulerAngles;
                Assert.AreEqual(0f, Turn(0f, euler.x) + Turn(0f, euler.z), 1e-3, label + " pitch and roll dropped");
                Assert.AreEqual(0f, Turn(yaw, euler.y), 1e-3, label + " yaw kept");
                Vector3 local = Quaternion.Inverse(piece.transform.rotation) * piece.velocity;
                Assert.IsTrue(local.x >= -2.001f && local.x <= 2.001f, label + " sideways " + local.x);
                Assert.IsTrue(local.y >= 11.999f && local.y <= 16.001f, label + " up " + local.y);
                Assert.IsTrue(local.z >= -5.001f && local.z <= -3.499f, label + " backwards " + local.z);
                Assert.IsFalse(piece.bounced, label + " not bounced yet");
                Assert.IsTrue(float.IsPositiveInfinity(piece.stopTime), label + " free to move");
            }
        }
    }

    class FixedStepCounter : MonoBehaviour
    {
        public int steps;

        void FixedUpdate()
        {
            steps += 1;
        }
    }

    // Gravity is twice the piece's gravity vector per fixed step, whatever the step's length.
    [Test]
    IEnumerator DebrisFallsByTwiceItsGravityEachFixedStep()
    {
        GameObject holder = Fixture.Create("Debris high up");
        holder.transform.position = new Vector3(100f, 1000f, 100f);
        FixedStepCounter counter = holder.AddComponent<FixedStepCounter>();
        LaunchedDebris piece = holder.AddComponent<LaunchedDebris>();
        piece.velocity = new Vector3(1f, 5f, 0f);
        for (int frame = 0; frame < 20; frame++)
            yield return null;
        Assert.IsTrue(counter.steps > 5, "fixed steps ran: " + counter.steps);
        Assert.AreEqual(5f - counter.steps * 2f * 0.981f, piece.velocity.y, 1e-3, "vertical speed after " + counter.steps + " steps");
        Assert.AreEqual(1f, piece.velocity.x, 0f, "no pull sideways");
        Assert.IsFalse(piece.bounced, "still high up");
    }

    [Test]
    IEnumerator DebrisBouncesOnceAndComesToRest()
    {
        // start height, gravity: lands and rests / stays aloft for good
        object[,] cases = { { 1f, new Vector3(0f, -0.981f, 0f), true }, { 100f, Vector3.zero, false } };
        var pieces = new LaunchedDebris[cases.GetLength(0)];
        for (int i = 0; i < pieces.Length; i++)
        {
            pieces[i] = Fixture.Create("Debris " + i).AddComponent<LaunchedDebris>();
            pieces[i].transform.position = new Vector3(100f + 5f * i, (float)cases[i, 0], 100f);
            pieces[i].gravity = (Vector3)cases[i, 1];
            pieces[i].OnSpawned(new PoolTicket(PoolableType.PelletShell, i));
        }
        int bounces = 0;
        bool wasBounced = false;
        float started = Time.time;
        while (Time.time - started < 4f)
        {
            if (pieces[0].bounced && !wasBounced)
                bounces += 1;
            wasBounced = pieces[0].bounced;
            yield return null;
        }
        Assert.AreEqual(1, bounces, "one bounce");
        Assert.IsTrue(pieces[0].spin.y != 0f && Mathf.Abs(pieces[0].spin.y) <= 1000f, "spinning after the bounce: " + pieces[0].spin.y);
        Vector3 rest = pieces[0].transform.position;
        Assert.IsTrue(rest.y < 0.2f, "at rest low down, not at " + rest.y);
        yield return null;
        Assert.AreEqual(rest, pieces[0].transform.position, 0f, "no longer moving");

        Assert.IsFalse(pieces[1].bounced, "a piece that stays high never bounces");
        Assert.IsTrue(float.IsPositiveInfinity(pieces[1].stopTime), "and never stops");
        Vector3 aloft = pieces[1].transform.position;
        yield return null;
        Assert.IsTrue(pieces[1].transform.position != aloft, "still moving");
    }

    [Test]
    IEnumerator ABlastHitsEachPlayerColliderInItsRadiusOnce()
    {
        Vector3 centre = new Vector3(100f, 1f, 140f);
        // offset from the blast, layer, damage messages
        object[,] cases =
        {
            { new Vector3(1f, 0f, 0f), GameNames.Layers.Players, 1 },
            { new Vector3(0f, 0f, -1.5f), GameNames.Layers.Players, 1 },
            { new Vector3(4f, 0f, 0f), GameNames.Layers.Players, 0 },
            { new Vector3(0f, 0f, 1f), GameNames.Layers.Enemies, 0 },
        };
        var struck = new MessageRecorder[cases.GetLength(0)];
        for (int i = 0; i < struck.Length; i++)
        {
            GameObject target = Fixture.Create("Near the blast " + i);
            target.transform.position = centre + (Vector3)cases[i, 0];
            target.layer = (int)cases[i, 1];
            target.AddComponent<SphereCollider>();
            struck[i] = target.AddComponent<MessageRecorder>();
        }
        GameObject blastPrefab = Fixture.Create("Blast prefab");
        blastPrefab.AddComponent<SpawnWitness>();
        GameObject extraPrefab = Fixture.Create("Extra prefab");
        extraPrefab.AddComponent<SpawnWitness>();
        SpawnWitness.seen.Clear();

        GameObject emitterObject = Fixture.Create("Blast");
        emitterObject.transform.position = centre;
        emitterObject.layer = GameNames.Layers.Players;
        emitterObject.AddComponent<SphereCollider>();
        MessageRecorder self = emitterObject.AddComponent<MessageRecorder>();
        BlastEmitter emitter = emitterObject.AddComponent<BlastEmitter>();
        emitter.blastPrefab = blastPrefab;
        emitter.extraPrefabs = new[] { extraPrefab };
        yield return null;
        yield return null;
        List<GameObject> made = new List<GameObject>(SpawnWitness.seen);
        try
        {
            for (int i = 0; i < struck.Length; i++)
            {
                Assert.AreEqual((int)cases[i, 2], struck[i].damage.Count, "collider " + i + " damage messages");
                if (struck[i].damage.Count > 0)
                    Assert.AreEqual(-5, struck[i].damage[0], "collider " + i + " damage");
            }
            Assert.AreEqual(0, self.damage.Count, "the blast spares itself");
            Assert.AreEqual(2, made.Count, "the blast and one extra shown");
            Assert.AreEqual(new Vector3(3.3f, 3.3f, 3.3f), made[0].transform.localScale, 1e-5f, "the blast drawn 1.5 x its radius");
            Assert.AreEqual(centre, made[1].transform.position, 1e-5f, "the extra where the blast is");
        }
        finally
        {
            foreach (GameObject shown in made)
                Object.Destroy(shown);
        }
    }

    [Test]
    IEnumerator TimedRemovalWaitsOutTheLifetime()
    {
        // lifetime, still there after (s), gone after (s)
        float[,] cases = { { 0f, 0f, 2f * Frame }, { 0.3f, 0.3f - Frame, 0.3f + 2f * Frame } };
        var removed = new TimedDestroy[cases.GetLength(0)];
        for (int i = 0; i < removed.Length; i++)
        {
            removed[i] = Fixture.Create("Short lived " + i).AddComponent<TimedDestroy>();
            removed[i].lifetime = cases[i, 0];
        }
        float started = Time.time;
        var checkedAlive = new bool[removed.Length];
        while (Time.time - started < 0.5f)
        {
            float t = Time.time - started;
            for (int i = 0; i < removed.Length; i++)
            {
                if (t <= cases[i, 1] + 1e-4f)
                {
                    Assert.IsTrue(removed[i] != null, "case " + i + " still there at " + t);
                    checkedAlive[i] = true;
                }
                if (t >= cases[i, 2] - 1e-4f)
                    Assert.IsTrue(removed[i] == null, "case " + i + " gone at " + t);
            }
            yield return null;
        }
        Assert.IsTrue(checkedAlive[0] && checkedAlive[1], "both seen alive first");
    }

    [Test]
    IEnumerator APooledEffectGoesBackToThePoolAfterEachLifetime()
    {
        System.Action removePools = PlayersFixture.BuildPools(false);
        try
        {
            SinglePool pool = ObjectPool.pools[PoolableType.HeatShell];
            int capacity = pool.available;
            GameObject effect = ObjectPool.Spawn(PoolableType.HeatShell, Vector3.zero, Quaternion.identity);
            PooledLifetime life = effect.AddComponent<PooledLifetime>();
            for (int round = 0; round < 2; round++)
            {
                float handedOut = Time.time;
                Assert.AreEqual(capacity - 1, pool.available, "round " + round + " out");
                while (effect.active && Time.time - handedOut < 1f)
                    yield return null;
                float lived = Time.time - handedOut;
                Assert.IsFalse(effect.active, "round " + round + " returned");
                Assert.AreEqual(capacity, pool.available, "round " + round + " back in the pool");
                Assert.IsTrue(lived > 0.3f && lived <= 0.3f + 3f * Frame, "round " + round + " lived " + lived);
                // Handed out again, the same object counts its lifetime afresh.
                GameObject again = null;
                for (int taken = 0; taken < capacity && again != effect; taken++)
                    again = ObjectPool.Spawn(PoolableType.HeatShell, Vector3.zero, Quaternion.identity);
                Assert.IsTrue(again == effect, "round " + round + " the effect handed out again");
                Assert.AreEqual(Time.time + life.lifetime, life.deadline, 1e-5, "round " + round + " deadline afresh");
                for (int i = 0; i < pool.capacity; i++)
                {
                    if (!pool.free[i] && pool.objects[i] != effect)
                        ObjectPool.Release(new PoolTicket(PoolableType.HeatShell, i));
                }
            }
        }
        finally
        {
            removePools();
        }
    }
}
