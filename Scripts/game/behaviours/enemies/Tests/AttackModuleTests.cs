using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The attack modules: bites in reach and on their cooldown, damage scaling, the area blast and
// the enemy shot.
class AttackModuleTests
{
    // Records the damage messages an object receives.
    class DamageInbox : MonoBehaviour
    {
        public List<int> got = new List<int>();

        public void ChangeHealth(int delta) { got.Add(delta); }
    }

    static Health Player(Vector3 at)
    {
        GameObject player = Fixture.Create("Player");
        player.transform.position = at;
        return player.AddComponent<Health>();
    }

    [Test]
    IEnumerator ABiteLandsWithinTwoUnitsOnItsCooldown()
    {
        EnemyFixture.CentralObject(true);
        EnemyController e = EnemyFixture.Enemy(0);
        // Held in place: the bite measures from wherever the body stands.
        e.rigid.isKinematic = true;
        e.transform.position = new Vector3(0f, 0.1f, 0f);
        e.Activate();
        MeleeAttack melee = e.GetComponent<MeleeAttack>();
        Health player = Player(new Vector3(2.01f, 0.1f, 0f));
        yield return 0;
        e.SetTarget(player.gameObject);
        for (int i = 0; i < 5; ++i)
            yield return 0;
        Assert.AreEqual(100, player.health, "out of reach at 2.01");
        Assert.AreEqual(0f, melee.nextBite, 0.0, "the cooldown did not start");

        player.transform.position = new Vector3(2f, 0.1f, 0f);
        yield return 0;
        Assert.AreEqual(80, player.health, "a bite at 2.0");
        float firstBite = Time.time;

        melee.Pause();
        for (int i = 0; i < 30; ++i)
            yield return 0;
        float paused = Time.time - firstBite;
        melee.Resume();
        while (player.health == 80 && Time.time < firstBite + 3f)
            yield return 0;
        Assert.AreEqual(60, player.health, "the second bite");
        Assert.AreEqual(0.5 + paused, Time.time - firstBite, 1.5 / 60, "the pause moved the bite later by its length");
    }

    // The start and stop of a tracked attack, as the object's other behaviours hear them.
    class AttackInbox : MonoBehaviour
    {
        public List<string> got = new List<string>();

        public IEnumerator StartAttack()
        {
            got.Add("start");
            yield return 0;
            got.Add("started a frame ago");
        }

        public void StopAttack() { got.Add("stop"); }
    }

    [Test]
    IEnumerator TheTrackerAnnouncesAttacksOnlyWithATarget()
    {
        EnemyFixture.CentralObject(true);
        EnemyController e = EnemyFixture.Enemy<TargetTracker>(0, enemy => enemy.AddComponent<AttackInbox>());
        TargetTracker tracker = e.GetComponent<TargetTracker>();
        AttackInbox inbox = e.GetComponent<AttackInbox>();
        tracker.Act();
        e.SetTarget(Player(Vector3.zero).gameObject);
        tracker.Act();
        yield return 0;
        e.ClearTarget();
        tracker.Act();
        Assert.AreEqual("start,started a frame ago,stop", string.Join(",", inbox.got.ToArray()), "what the object heard");
    }

    [Test]
    IEnumerator AOneShotBiterBitesOnce()
    {
        EnemyFixture.CentralObject(true);
        EnemyController e = EnemyFixture.Enemy<MeleeAttack>(17, enemy => enemy.GetComponent<MeleeAttack>().oneShot = true);
        e.rigid.isKinematic = true;
        e.transform.position = new Vector3(0f, 0.1f, 0f);
        e.Activate();
        Health player = Player(new Vector3(1f, 0.1f, 0f));
        yield return 0;
        e.SetTarget(player.gameObject);
        for (int i = 0; i < 90; ++i)
            yield return 0;
        Assert.AreEqual(80, player.health, "one bite in one and a half seconds");
        Assert.AreEqual(1, e.GetComponent<LifeRecorder>().bitesDone, "the bite-done message");
        Assert.IsTrue(e.GetComponent<MeleeAttack>().hasTarget, "still armed, without a target");
    }

    [Test]
    void DamageScalesTruncatedTowardsZero()
    {
        EnemyFixture.CentralObject(true);
        MeleeAttack melee = EnemyFixture.Enemy(0).GetComponent<MeleeAttack>();
        RangedAttack ranged = EnemyFixture.Enemy<RangedAttack>(1, null).GetComponent<RangedAttack>();
        LogCapture.Take(LogType.Warning, "no muzzle", 1);
        // damage, factor, scaled
        object[,] cases = { { 15, 0.5f, 7 }, { 20, 0.25f, 5 }, { 15, -0.5f, -7 }, { 40, 1.1f, 44 }, { 3, 0.9f, 2 }, { 15, float.NaN, 15 } };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            melee.damage = ranged.damage = (int)cases[i, 0];
            melee.ScaleDamage((float)cases[i, 1]);
            ranged.ScaleDamage((float)cases[i, 1]);
            Assert.AreEqual(cases[i, 2], melee.damage, "melee " + cases[i, 0] + " x " + cases[i, 1]);
            Assert.AreEqual(cases[i, 2], ranged.damage, "ranged " + cases[i, 0] + " x " + cases[i, 1]);
        }
        LogCapture.Take(LogType.Error, "not a finite number", 2);

        // A respawn puts the scene damage back, so scaling never compounds over lives.
        ranged.damage = 40;
        melee.damage = 20;
        for (int life = 0; life < 3; ++life)
        {
            ranged.ScaleDamage(1.5f);
            melee.ScaleDamage(1.5f);
            Assert.AreEqual(60, ranged.damage, "ranged, life " + life);
            Assert.AreEqual(30, melee.damage, "melee, life " + life);
            ranged.gameObject.SendMessage(GameNames.Messages.OnSpawned, new PoolTicket(PoolableType.Enemy1, 0));
            melee.gameObject.SendMessage(GameNames.Messages.OnSpawned, new PoolTicket(PoolableType.Enemy0, 0));
        }
    }

    [Test]
    IEnumerator TheBlastHitsEveryPlayerColliderInItsSphereOnce()
    {
        EnemyFixture.CentralObject(true);
        EnemyController e = EnemyFixture.Enemy<AreaAttack>(18, g => g.layer = GameNames.Layers.Players);
        e.transform.position = new Vector3(0f, 0.1f, 0f);
        AreaAttack area = e.GetComponent<AreaAttack>();
        Assert.AreEqual(8f, area.Reach(), 0.0, "the reach the director attacks from");
        // position, layer, colliders, damage messages expected (the blast centre is at x = 2)
        object[,] cases =
        {
            { new Vector3(4f, 0.1f, 0f), GameNames.Layers.Players, 1, "-10" },
            { new Vector3(2f, 0.1f, 5f), GameNames.Layers.Players, 2, "-10,-10" },
            { new Vector3(9f, 0.1f, 0f), GameNames.Layers.Players, 1, "" },
            { new Vector3(3f, 0.1f, 0f), GameNames.Layers.Enemies, 1, "" },
        };
        var inboxes = new DamageInbox[cases.GetLength(0)];
        for (int i = 0; i < inboxes.Length; ++i)
        {
            GameObject target = Fixture.Create("Target " + i);
            target.transform.position = (Vector3)cases[i, 0];
            target.layer = (int)cases[i, 1];
            target.AddComponent<BoxCollider>();
            if ((int)cases[i, 2] == 2)
                target.AddComponent<SphereCollider>();
            inboxes[i] = target.AddComponent<DamageInbox>();
            Assert.AreEqual(cases[i, 2], target.GetComponents<Collider>().Length, "colliders of target " + i);
        }
        DamageInbox own = e.gameObject.AddComponent<DamageInbox>();
        yield return 0;
        area.Blast();
        for (int i = 0; i < inboxes.Length; ++i)
            Assert.AreEqual(cases[i, 3], string.Join(",", inboxes[i].got.ConvertAll(d => d.ToString()).ToArray()), "target " + i);
        Assert.AreEqual(0, own.got.Count, "the enemy's own collider");
    }

    [Test]
    IEnumerator TheBlastComesAfterItsCueUnlessHeldOrDead()
    {
        EnemyFixture.CentralObject(true);
        // hold for (seconds, -1 none), dies before the blast, seconds from the fire message to the blast (-1 none)
        object[,] cases = { { -1f, false, 0.8f }, { 1.2f, false, 1.3f }, { -1f, true, -1f } };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            EnemyController e = EnemyFixture.Enemy<AreaAttack>(18, null);
            e.rigid.isKinematic = true;
            e.transform.position = new Vector3(0f, 0.1f, 10f * i);
            AreaAttack area = e.GetComponent<AreaAttack>();
            GameObject target = Fixture.Create("Player in reach");
            target.layer = GameNames.Layers.Players;
            target.transform.position = e.transform.position + new Vector3(3f, 0f, 0f);
            target.AddComponent<BoxCollider>();
            DamageInbox inbox = target.AddComponent<DamageInbox>();
            yield return 0;
            float hold = (float)cases[i, 0];
            if (hold > 0f)
                area.HoldBlast();
            float fired = Time.time;
            e.gameObject.SendMessage(GameNames.Messages.Fire);
            if ((bool)cases[i, 1])
                e.Die();
            float blastAt = -1f;
            for (int frame = 0; frame < 150 && blastAt < 0f; ++frame)
            {
                yield return 0;
                if (hold > 0f && Time.time >= fired + hold)
                    area.ReleaseBlast();
                if (inbox.got.Count > 0)
                    blastAt = Time.time - fired;
            }
            float expected = (float)cases[i, 2];
            if (expected < 0f)
                Assert.AreEqual(0, inbox.got.Count, "case " + i + ": no blast from a dead enemy");
            else
                // The wait ends on the first frame past it, and the change is seen a frame later.
                Assert.IsTrue(blastAt >= expected - 1e-4 && blastAt < expected + 2.5f / 60, "case " + i + ": seconds to the blast: " + blastAt);
        }
    }

    [Test]
    IEnumerator EnemyShotsFlyAndExpireIntoTheirPool()
    {
        EnemyFixture.CentralObject(true);
        System.Action restore = EnemyFixture.Pools(new Dictionary<PoolableType, int> { { PoolableType.Spare, 1 } });
        try
        {
            // A clear lane: the shot flies its whole range along +x without meeting the scene's
            // standing bodies.
            EnemyController e = EnemyFixture.Enemy<RangedAttack>(1, g => g.transform.position = new Vector3(0f, 0f, -10f));
            LogCapture.Take(LogType.Warning, "no muzzle", 1);
            RangedAttack ranged = e.GetComponent<RangedAttack>();
            SinglePool shots = ObjectPool.pools[PoolableType.Spare];
            e.gameObject.SendMessage(GameNames.Messages.Fire);
            float fired = Time.time;
            while (shots.available == 1 && Time.time < fired + 1f)
                yield return 0;
            Assert.AreEqual(0, shots.available, "a shot was taken");
            Projectile shot = shots.objects[0].GetComponent<Projectile>();
            Assert.IsTrue(shot.shooter == e.gameObject, "the enemy is the shooter");
            Assert.AreEqual(40, shot.damage, "with the module's damage");
            Assert.AreEqual(13f / 5f, shot.lifetime, 1e-5, "its flight is timed");

            // With the only shot out, the next one is skipped.
            float again = Time.time;
            e.gameObject.SendMessage(GameNames.Messages.Fire);
            for (int i = 0; i < 30; ++i)
                yield return 0;
            LogCapture.Take(LogType.Log, GameNames.Logs.PoolExhausted, 1);
            Assert.AreEqual(again + 0.34 + ranged.interval, ranged.nextShotTime, 0.02, "the clock runs on");

            while (shots.available == 0 && Time.time < fired + 4f)
                yield return 0;
            Assert.AreEqual(1, shots.available, "the shot that hit nothing is back in the pool");
            Assert.AreEqual(13f / 5f, Time.time - fired - 0.34f, 0.05, "after its flight time");
        }
        finally
        {
            restore();
        }
    }
}
