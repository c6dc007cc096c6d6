using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The enemy body: set-up, smoothing, the life cycle and the timing of its removal.
class EnemyControllerTests
{
    [Test]
    void SpeedsSpreadAndARespawnStartsAfresh()
    {
        MatchClient client = EnemyFixture.CentralObject(true);
        EnemyController first = EnemyFixture.Enemy(0);
        EnemyController second = EnemyFixture.Enemy(0);
        foreach (EnemyController e in new[] { first, second })
        {
            Assert.AreEqual(3f, e.baseSpeed, 0.0, "the scene speed is kept");
            Assert.IsTrue(e.speed >= 2.4f && e.speed <= 3.6f, "spread within 20 %: " + e.speed);
        }
        Assert.IsTrue(first.speed != second.speed, "two enemies walk at different speeds");

        EnemyController shooter = EnemyFixture.Enemy<RangedAttack>(1, null);
        LogCapture.Take(LogType.Warning, "no muzzle", 1);
        Assert.AreEqual(0.5f, shooter.interval, 0.0, "a shooter takes its module's interval");

        foreach (EnemyController e in new[] { first, shooter })
        {
            float start = e.baseInterval;
            e.Activate();
            e.ScaleSpeed(2f);
            e.ScaleInterval(3f);
            e.ScaleSpeed(float.NaN);
            e.SetInterval(float.PositiveInfinity);
            LogCapture.Take(LogType.Error, "not a finite number", 2);
            Assert.AreEqual(3f * start, e.interval, 1e-6, "a refused value keeps the interval");
            e.OnPathComplete(new[] { new Vector3(5f, 0.1f, 0f), new Vector3(9f, 0.1f, 0f) });
            e.AddForce(new Vector3(4f, 0f, 0f));
            e.SetMoveDirection(Vector3.forward);
            e.FixedStep();
            e.pendingPaths = 2;
            e.turnSpeed = 5f;
            e.gameObject.SendMessage(GameNames.Messages.OnSpawned, new PoolTicket(PoolableType.Enemy0, 0));
            string what = "respawned type " + e.enemyType;
            Assert.AreEqual(e.baseSpeed, e.speed, 0.0, what + ": unspread speed");
            Assert.AreEqual(start, e.interval, 0.0, what + ": interval");
            Assert.IsNull(e.path, what + ": no path");
            Assert.AreEqual(-1, e.waypointIndex, what + ": waypoint index");
            Assert.AreEqual(0, e.pendingPaths, what + ": pending paths");
            Assert.AreEqual(Vector3.zero, e.push + e.externalForce + e.smoothedVelocity + e.targetVelocity, 0f, what + ": no motion left");
            Assert.AreEqual(0f, e.turnSpeed, 0.0, what + ": turn speed");
            Assert.IsFalse(e.active || e.moving || e.dead, what + ": waiting");
            Assert.IsFalse(e.frozen, what + ": the match runs, so it is not frozen");
        }
        Assert.AreEqual(0, client.controller.liveEnemies, "nothing registered after the respawns");
    }

    [Test]
    void SmoothedVelocitySettlesAtTheTargetOverOnePointTwo()
    {
        EnemyFixture.CentralObject(true);
        EnemyController e = EnemyFixture.Enemy(0);
        e.Activate();
        e.speed = 6f;
        e.SetMoveDirection(new Vector3(1f, 0f, 0f));
        e.AddForce(new Vector3(0f, 0f, 3f));
        float[] expected = { 6f, 4.8f, 5.04f, 4.992f };
        for (int i = 0; i < expected.Length; ++i)
        {
            e.FixedStep();
            Assert.AreEqual(expected[i], e.smoothedVelocity.x, 1e-4, "step " + (i + 1));
        }
        for (int i = 0; i < 200; ++i)
            e.FixedStep();
        Assert.AreEqual(5f, e.smoothedVelocity.x, 1e-4, "settled at 6 / 1.2");
        Assert.AreEqual(0f, e.push.magnitude, 1e-4, "a single push decays away");
    }

    [Test]
    void LeavingTheMatchCountsOnceWhenRepeated()
    {
        MatchClient client = EnemyFixture.CentralObject(true);
        EnemyController e = EnemyFixture.Enemy(3);
        LifeRecorder life = e.GetComponent<LifeRecorder>();
        int effects = EnemyFixture.Count(GameNames.Prefabs.DeathEffectA + "(Clone)");

        e.Activate();
        e.Activate();
        Assert.AreEqual(1, client.controller.liveEnemies, "activated twice: one live enemy");
        Assert.AreEqual(1, client.director.records.Count, "one record");
        e.Deactivate();
        e.Leave();
        Assert.AreEqual(0, client.controller.liveEnemies, "deactivated twice");
        Assert.AreEqual(1, life.drops, "one drop for one departure");

        e.Activate();
        e.Die();
        e.Die();
        e.Activate();
        Assert.AreEqual(0, client.controller.liveEnemies, "died twice, and a dying enemy is not activated");
        Assert.AreEqual(2, life.drops, "one more drop for the death");
        Assert.AreEqual(GameNames.Layers.DeadEnemies, e.gameObject.layer, "dead enemies' layer");
        // Type 3 has no death clip: its effect and its return happen within the death.
        Assert.AreEqual(1, life.returns, "returned to the pool once, at once");
        Assert.AreEqual(effects + 1, EnemyFixture.Count(GameNames.Prefabs.DeathEffectA + "(Clone)"), "death effect A");
    }

    [Test]
    IEnumerator PathsArriveThroughTheSeekerAndEveryRequestIsAnswered()
    {
        EnemyFixture.CentralObject(true);
        PathSeekerTests.WalledGrid();
        EnemyController e = EnemyFixture.Enemy<MeleeAttack>(0, enemy => enemy.AddComponent<PathSeeker>().maxSlope = 90f);
        e.rigid.isKinematic = true;
        e.transform.position = new Vector3(-10f, 0.1f, -10f);
        e.Activate();
        // A short search may finish within the request.
        e.RequestPath(new Vector3(10f, 0.1f, 8f));
        for (int i = 0; i < 10 && e.pendingPaths > 0; ++i)
            yield return 0;
        Assert.AreEqual(0, e.pendingPaths, "answered");
        Assert.IsTrue(e.path != null && e.path.Length > 1, "a path across the floor");
        Assert.AreEqual(0, e.waypointIndex, "walking to the first waypoint");
        Assert.IsTrue(e.moving, "moving");

        e.RequestPath(new Vector3(float.NaN, 0f, 0f));
        LogCapture.Take(LogType.Error, "not a number", 1);
        Assert.AreEqual(0, e.pendingPaths, "a refused request is answered too");
        Assert.AreEqual(0, e.path.Length, "with an empty path");

        e.seeker = null;
        e.RequestPath(Vector3.zero);
        e.RequestPath(Vector3.zero);
        LogCapture.Take(LogType.Warning, "no path seeker", 1);
        Assert.AreEqual(0, e.pendingPaths, "without a seeker nothing is requested");
    }

    [Test]
    IEnumerator HitPointsRunningOutKillTheEnemyAndASpawnRestoresThem()
    {
        MatchClient client = EnemyFixture.CentralObject(true);
        EnemyController e = EnemyFixture.Enemy(3);
        LifeRecorder life = e.GetComponent<LifeRecorder>();
        yield return 0;
        e.Activate();
        Assert.AreEqual(100, e.health.health, "the scene's hit points");
        e.health.AddMaximum(50);
        e.gameObject.SendMessage(GameNames.Messages.ChangeHealth, -400, SendMessageOptions.DontRequireReceiver);
        for (int i = 0; i < 12 && life.returns == 0; ++i)
            yield return 0;
        Assert.IsTrue(e.dead, "the down message reached the death");
        Assert.AreEqual(1, life.returns, "returned to the pool");
        Assert.AreEqual(0, client.controller.liveEnemies, "unregistered");

        e.gameObject.SendMessage(GameNames.Messages.OnSpawned, new PoolTicket(PoolableType.Enemy3, 0));
        Assert.IsTrue(e.health.IsAlive() && !e.dead, "alive again");
        Assert.AreEqual(100, e.health.health, "the scene's hit points, without the last wave's bonus");
        Assert.AreEqual(100, e.health.maxHealth, "maximum");
    }

    [Test]
    IEnumerator TheDeathEffectAndTheReturnComeBeforeTheClipEnds()
    {
        EnemyFixture.CentralObject(true);
        // type, effect, clip length
        object[,] cases = { { 1, GameNames.Prefabs.DeathEffectB, 1f }, { 17, GameNames.Prefabs.DeathEffectD, 0.5f } };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            EnemyController e = EnemyFixture.Enemy((int)cases[i, 0]);
            LifeRecorder life = e.GetComponent<LifeRecorder>();
            string effect = (string)cases[i, 1] + "(Clone)";
            int before = EnemyFixture.Count(effect);
            float length = (float)cases[i, 2];
            float start = Time.time;
            e.StartCoroutine(GameNames.Coroutines.RemoveLater, length);
            float effectAt = -1f;
            for (int frame = 0; frame < 120 && life.returns == 0; ++frame)
            {
                yield return 0;
                if (effectAt < 0f && EnemyFixture.Count(effect) > before)
                    effectAt = Time.time;
            }
            string what = "type " + cases[i, 0];
            Assert.AreEqual(1, life.returns, what + ": returned");
            // The frame that shows a change may be the one after it happened.
            Assert.IsTrue(effectAt >= start + length - 0.34f - 1e-4 && effectAt < start + length - 0.34f + 0.05f, what + ": effect 0.34 s before the end, at " + (effectAt - start));
            Assert.IsTrue(life.returnedAt >= start + length - 0.3f - 1e-4 && life.returnedAt < start + length - 0.3f + 0.05f, what + ": return 0.3 s before the end, at " + (life.returnedAt - start));
        }
    }

    [Test]
    IEnumerator AnAttackGlowHoldsThenFadesFrameByFrame()
    {
        EnemyFixture.CentralObject(true);
        EnemyController e = EnemyFixture.Enemy<MeleeAttack>(0, enemy =>
        {
            GameObject glow = Fixture.Create(GameNames.Objects.Glow);
            glow.transform.parent = enemy.transform;
        });
        Assert.IsNotNull(e.glowObject, "the glow child");
        Assert.IsFalse(e.glowObject.active, "hidden at start");
        e.Activate();
        e.PlayAttack();
        yield return 0;
        Assert.IsTrue(e.glowObject.active, "shown by the attack");
        var alphas = new System.Collections.Generic.List<string>();
        for (int frame = 0; frame < 8; ++frame)
        {
            e.FrameStep();
            alphas.Add(e.glowAlpha.ToString("0.00"));
            yield return 0;
        }
        // Shown on a frame, held for 0.05 s (three more frames at 60 per second), then 0.03 less a frame.
        Assert.AreEqual("1.00,1.00,1.00,1.00,0.97,0.94,0.91,0.88", string.Join(",", alphas.ToArray()), "alpha per frame step");
    }

    [Test]
    void FreezingKeepsTheVelocityAndTheFeetStayOnTheGround()
    {
        EnemyFixture.CentralObject(true);
        EnemyController e = EnemyFixture.Enemy(0);
        e.Activate();
        e.rigid.velocity = new Vector3(1f, 0f, 2f);
        e.Freeze();
        e.Freeze();
        Assert.AreEqual(new Vector3(1f, 0f, 2f), e.savedVelocity, 1e-5f, "kept through a second freeze");
        Assert.AreEqual(Vector3.zero, e.rigid.velocity, 1e-5f, "stands still while frozen");
        e.Unfreeze();
        Assert.AreEqual(new Vector3(1f, 0f, 2f), e.rigid.velocity, 1e-5f, "resumes with it");

        // height before the frame step, height after
        float[,] heights = { { -0.5f, 0.1f }, { 0.3f, 0.1f }, { 0.15f, 0.15f }, { 0f, 0f }, { 0.2f, 0.2f } };
        for (int i = 0; i < heights.GetLength(0); ++i)
        {
            e.transform.position = new Vector3(3f, heights[i, 0], 3f);
            e.waypoint = e.transform.position + new Vector3(10f, 0f, 0f);
            e.FrameStep();
            Assert.AreEqual(heights[i, 1], e.transform.position.y, 1e-5, "from height " + heights[i, 0]);
        }
    }
}
