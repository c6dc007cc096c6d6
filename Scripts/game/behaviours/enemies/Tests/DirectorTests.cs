using System.Collections;
using VemtaEngine;
using VemtaTesting;

// Receives the director's fire message, named after the attack routine it starts, and counts it.
public class FireProbe : MonoBehaviour
{
    public int shots;

    public void Fire()
    {
        shots += 1;
    }
}

// The enemy director's brain: whom each enemy hunts, the one path request a frame, the stuck
// side-step and the charge all chargers share.
public class DirectorTests
{
    // A match with a dormant hub and director, as a level start would make them. Enemies that
    // live through a frame need a findable hub: their health looks it up when it starts.
    static EnemyDirector NewDirector(out MatchController match, bool findable = false)
    {
        MatchClient client = EnemyDirectorScene.NewClient(findable);
        match = client.controller;
        return client.director;
    }

    static GameObject AddPlayer(MatchController match, Vector3 position, int hitPoints)
    {
        GameObject player = Fixture.Create("player " + match.players.Count);
        player.active = false;
        player.transform.position = position;
        player.AddComponent<Health>().health = hitPoints;
        match.players.Add(player);
        return player;
    }

    // A whole enemy body in the scene whose controller does not run by itself: the director
    // drives it. The hub is handed over, as the central object of these matches is not findable.
    static GameObject AddEnemy(EnemyDirector director, Vector3 position, float width = 1f)
    {
        EnemyController controller = EnemyFixture.Enemy<MeleeAttack>(0, body =>
        {
            body.transform.position = position;
            body.transform.localScale = new Vector3(width, 1f, width);
            body.GetComponent<EnemyController>().matchClient = director.matchClient;
        });
        GameObject enemy = controller.gameObject;
        controller.enabled = false;
        controller.active = true;
        director.AddEnemy(enemy);
        return enemy;
    }

    [Test]
    public void EveryEnemyHuntsTheNearestLivingPlayer()
    {
        // player positions (x on the ground), their hit points, expected target slot (-1 none)
        object[][] cases =
        {
            new object[] { new[] { 4f, -4f }, new[] { 100, 100 }, 0 },
            new object[] { new[] { -4f, 4f }, new[] { 100, 100 }, 0 },
            new object[] { new[] { 3f, -2f }, new[] { 100, 100 }, 1 },
            new object[] { new[] { 1f, 9f }, new[] { 0, 100 }, 1 },
            new object[] { new[] { 1f, 9f, -3f, 5f }, new[] { 0, 100, 1, 100 }, 2 },
            new object[] { new[] { 1f, 2f }, new[] { 0, -5 }, -1 },
            // Slot 0 off to the side by a hair is farther, but its distance rounds to the same 2.75:
            // the lower slot still wins the tie. A little farther off it rounds above and loses.
            new object[] { new[] { 2.75f, -2.75f }, new[] { 100, 100 }, 0, new[] { 0.0007f, 0f } },
            new object[] { new[] { 2.75f, -2.75f }, new[] { 100, 100 }, 1, new[] { 0.003f, 0f } },
        };
        foreach (object[] row in cases)
        {
            var xs = (float[])row[0];
            var hitPoints = (int[])row[1];
            int expected = (int)row[2];
            var zs = row.Length > 3 ? (float[])row[3] : new float[xs.Length];
            string label = "players at " + string.Join(", ", xs) + " (z " + string.Join(", ", zs) + ") with " +
                           string.Join(", ", hitPoints);
            MatchController match;
            EnemyDirector director = NewDirector(out match);
            for (int i = 0; i < xs.Length; ++i)
                AddPlayer(match, new Vector3(xs[i], 0f, zs[i]), hitPoints[i]);
            GameObject enemy = AddEnemy(director, Vector3.zero);
            EnemyRecord record = director.records[0];
            director.recordsChanged = false;
            director.Retarget();
            if (expected < 0)
            {
                Assert.IsNull(record.target, label + ": no target");
                Assert.AreEqual(9999.0, record.targetDistance, 0.0, label + ": no distance");
                continue;
            }
            Assert.IsTrue(record.target == match.players[expected], label + ": slot " + expected);
            Assert.IsTrue(record.targetTransform == match.players[expected].transform, label + ": its transform");
            Assert.AreEqual(Mathf.Abs(xs[expected]), record.targetDistance, 0.0001, label + ": distance");
            Assert.IsTrue(enemy.active, label);
        }
    }

    [Test]
    public IEnumerator AShooterFiresAtATargetInSightAndAsksForAPathAroundAWall()
    {
        foreach (bool walled in new[] { false, true })
        {
            MatchController match;
            EnemyDirector director = NewDirector(out match, true);
            AddPlayer(match, new Vector3(8f, 0f, 0f), 100);
            if (walled)
            {
                GameObject wall = Fixture.Create("sight wall");
                wall.layer = GameNames.Layers.Walls;
                wall.tag = GameNames.Tags.Wall;
                wall.transform.position = new Vector3(4f, 1f, 0f);
                wall.transform.localScale = new Vector3(0.5f, 3f, 4f);
                wall.AddComponent<BoxCollider>();
            }
            GameObject enemy = AddEnemy(director, Vector3.zero);
            FireProbe gun = enemy.AddComponent<FireProbe>();
            EnemyController controller = enemy.GetComponent<EnemyController>();
            controller.brainMode = 1;
            controller.interval = 1f;
            EnemyRecord record = director.records[0];
            record.lastPathTime = -10f;
            yield return null;
            director.recordsChanged = false;
            director.Think();
            director.Think();
            float now = Time.time;
            string label = walled ? "behind a wall" : "in sight";
            Assert.AreEqual(walled ? 0 : 1, gun.shots, label + ": shots");
            Assert.AreEqual(walled ? now : -10f, record.lastPathTime, 0.0001, label + ": path asked");
            Assert.AreEqual(walled ? 0.0 : now + 1.0, record.nextAttack, 0.0001, label + ": next shot");
            Assert.AreEqual(0, director.pathQueue.Count, label + ": nothing left queued");
        }
    }

    [Test]
    public void AnAreaEnemyShootsFromAsFarAsItsBlastReaches()
    {
        // enemy type, has an area attack, attack range of its record
        object[][] cases =
        {
            new object[] { 18, true, 8f },
            new object[] { 18, false, 10f },
            new object[] { 12, true, 8f },
            new object[] { 2, false, 10f },
        };
        foreach (object[] row in cases)
        {
            MatchController match;
            EnemyDirector director = NewDirector(out match);
            GameObject enemy = Fixture.Create("typed enemy");
            enemy.active = false;
            enemy.AddComponent<EnemyController>().enemyType = (int)row[0];
            if ((bool)row[1])
                enemy.AddComponent<AreaAttack>();
            director.AddEnemy(enemy);
            Assert.AreEqual((float)row[2], director.records[0].attackRange, 0.0001, "type " + row[0] + (((bool)row[1]) ? " with" : " without") + " a blast");
        }
    }

    // A player of an avatar's width (0.45 either side of its centre) on the ground, taking part.
    static GameObject AddStandingPlayer(MatchController match, Vector3 position)
    {
        GameObject player = AddPlayer(match, position, 100);
        player.transform.localScale = new Vector3(0.9f, 1.8f, 0.9f);
        player.AddComponent<BoxCollider>();
        player.active = true;
        return player;
    }

    [Test]
    public void AnEnemyStopsAndBitesWhereItsBodyMeetsAStandingPlayer()
    {
        // body width, brain mode, distance to the player, bites; a chaser's body is 1 wide, the
        // boss's 2.8: it touches a player at 1.85, short of closeRange, and still within its bite.
        object[][] cases =
        {
            new object[] { 1f, 0, 1.3f, true },
            new object[] { 1f, 0, 1.5f, false },
            new object[] { 2.8f, 2, 1.9f, true },
            new object[] { 2.8f, 2, 2.05f, false },
            new object[] { 2.8f, 0, 1.9f, true },
        };
        foreach (object[] row in cases)
        {
            float width = (float)row[0], distance = (float)row[2];
            bool bites = (bool)row[3];
            string label = "body " + width + ", mode " + row[1] + ", " + distance + " away";
            MatchController match;
            EnemyDirector director = NewDirector(out match, true);
            GameObject player = AddStandingPlayer(match, new Vector3(distance, 0f, 0f));
            GameObject enemy = AddEnemy(director, Vector3.zero, width);
            EnemyController controller = enemy.GetComponent<EnemyController>();
            controller.brainMode = (int)row[1];
            // The enemy was walking at the player; no shot is due.
            controller.SetMoveDirection(Vector3.right);
            director.records[0].nextAttack = Time.time + 10f;
            director.recordsChanged = false;
            director.Think();
            MeleeAttack bite = enemy.GetComponent<MeleeAttack>();
            Assert.AreEqual(bites, bite.hasTarget && bite.target == player, label + ": bite aimed at the player");
            Assert.AreEqual(!bites, controller.moving, label + ": walks on");
            if (!bites)
                continue;
            bite.Act();
            Assert.AreEqual(100 - bite.damage, player.GetComponent<Health>().health, label + ": the bite lands");
        }
    }

    // A mode the director has no way to drive (set by a script after the enemy woke) is named once,
    // however many enemies and frames have it; the enemy stands.
    [Test]
    public void AnEnemyOfAnUnknownModeIsNamedOnce()
    {
        MatchController match;
        EnemyDirector director = NewDirector(out match, true);
        AddStandingPlayer(match, new Vector3(5f, 0f, 0f));
        for (int i = 0; i < 2; ++i)
            AddEnemy(director, new Vector3(0f, 0f, 2f * i)).GetComponent<EnemyController>().brainMode = 7;
        for (int frame = 0; frame < 3; ++frame)
        {
            director.recordsChanged = false;
            director.Think();
        }
        LogCapture.Take(LogType.Error, GameNames.Logs.DirectorModeUnknown + "7, ", 1);
        Assert.IsFalse(director.records[0].controller.moving, "the enemy stands");
    }

    [Test]
    public IEnumerator AChargerFiresFromWhereItsAttackReachesAndClosesInFromFarther()
    {
        // carries a blast reaching 8, distance to the player (beyond the charge's 5), fires
        object[][] cases =
        {
            new object[] { true, 7.5f, true },
            new object[] { true, 9f, false },
            new object[] { false, 9f, true },
        };
        foreach (object[] row in cases)
        {
            bool blasts = (bool)row[0];
            float distance = (float)row[1];
            bool fires = (bool)row[2];
            string label = (blasts ? "a blast" : "shots") + " from " + distance;
            MatchController match;
            EnemyDirector director = NewDirector(out match, true);
            AddStandingPlayer(match, new Vector3(distance, 0f, 0f));
            EnemyController controller = EnemyFixture.Enemy<MeleeAttack>(12, body =>
            {
                body.GetComponent<EnemyController>().matchClient = director.matchClient;
                if (blasts)
                    body.AddComponent<AreaAttack>();
            });
            GameObject enemy = controller.gameObject;
            controller.enabled = false;
            controller.active = true;
            controller.brainMode = 2;
            FireProbe gun = enemy.AddComponent<FireProbe>();
            director.AddEnemy(enemy);
            yield return null;
            director.recordsChanged = false;
            director.Think();
            Assert.AreEqual(fires ? 1 : 0, gun.shots, label + ": fired");
            Assert.AreEqual(!fires, controller.moving, label + ": closes in");
            Assert.IsFalse(director.charging, label + ": no charge from there");
        }
    }

    [Test]
    public void OnlyOneQueuedEnemyAFrameGetsAPath()
    {
        MatchController match;
        EnemyDirector director = NewDirector(out match);
        GameObject player = AddPlayer(match, new Vector3(8f, 0f, 0f), 100);
        for (int i = 0; i < 4; ++i)
            AddEnemy(director, new Vector3(0f, 0f, i * 2f));
        float now = Time.time;
        EnemyRecord first = director.records[0], second = director.records[1];
        EnemyRecord recent = director.records[2], stale = director.records[3];
        foreach (EnemyRecord record in director.records)
        {
            record.target = player;
            record.targetTransform = player.transform;
            record.lastPathTime = now - 10f;
        }
        recent.lastPathTime = now - 0.5f;

        // in queue order: the stale record of a removed and re-registered enemy, one asked within
        // the gap, then two that may ask
        director.RemoveEnemy(stale.enemy);
        director.AddEnemy(stale.enemy);
        EnemyRecord renewed = director.records[3];
        renewed.target = player;
        renewed.targetTransform = player.transform;
        renewed.lastPathTime = now - 10f;
        foreach (EnemyRecord record in new[] { stale, recent, first, second, renewed })
        {
            record.pathQueued = true;
            director.pathQueue.Enqueue(record);
        }

        director.ServePathQueue();
        Assert.AreEqual(now - 10f, stale.lastPathTime, 0.0001, "a removed record asks nothing");
        Assert.AreEqual(now - 0.5f, recent.lastPathTime, 0.0001, "a request within the gap is dropped");
        Assert.IsFalse(recent.pathQueued, "and leaves the queue");
        Assert.AreEqual(now, first.lastPathTime, 0.0001, "the first that may ask gets its path");
        Assert.AreEqual(now - 10f, second.lastPathTime, 0.0001, "the next waits");
        Assert.AreEqual(2, director.pathQueue.Count, "two still queued");

        director.ServePathQueue();
        Assert.AreEqual(now, second.lastPathTime, 0.0001, "the second gets its path next frame");
        director.ServePathQueue();
        Assert.AreEqual(now, renewed.lastPathTime, 0.0001, "the enemy's live record is served");
        Assert.AreEqual(0, director.pathQueue.Count, "the queue is empty");
    }

    [Test]
    public void AnEnemyThatHardlyMovedSideSteps()
    {
        // distance moved since the last stuck check, side-step expected
        object[][] cases =
        {
            new object[] { 0f, true },
            new object[] { 0.31f, true },
            new object[] { 0.32f, false },
            new object[] { 2f, false },
        };
        foreach (object[] row in cases)
        {
            float moved = (float)row[0];
            bool expected = (bool)row[1];
            MatchController match;
            EnemyDirector director = NewDirector(out match);
            GameObject player = AddPlayer(match, new Vector3(10f, 0f, 0f), 100);
            GameObject enemy = AddEnemy(director, new Vector3(0f, 0f, 3f));
            EnemyRecord record = director.records[0];
            record.target = player;
            record.targetTransform = player.transform;
            record.lastPosition = enemy.transform.position - new Vector3(0f, 0f, moved);
            record.nextStuckCheck = Time.time - 0.01f;
            float now = Time.time;
            director.Navigate(record);
            string label = "moved " + moved;
            if (expected)
                Assert.IsTrue(record.sidestepUntil > now + 0.29f && record.sidestepUntil <= now + 0.5f, label + ": side-steps for 0.3 to 0.5 s");
            else
                Assert.AreEqual(0.0, record.sidestepUntil, 0.0, label + ": goes on");
            Assert.AreEqual(enemy.transform.position, record.lastPosition, 0f, label + ": position kept for the next check");
            Assert.AreEqual(now + director.stuckInterval, record.nextStuckCheck, 0.0001, label + ": next check");
        }
    }

    [Test]
    public IEnumerator ASideStepTurnsToAnOpenWayAndFindsNoneWhenWalledIn()
    {
        var centre = new Vector3(-100f, 0f, 60f);
        GameObject enemy = Fixture.Create("side-stepper");
        enemy.transform.position = centre;
        yield return null;
        // heading +x (yaw 0): the first way tried lies 100 degrees to the one side or the other
        Vector3 open = EnemyDirector.FreeDirection(enemy);
        Vector3 left = Quaternion.Euler(0f, 100f, 0f) * Vector3.right, right = Quaternion.Euler(0f, 260f, 0f) * Vector3.right;
        Assert.IsTrue((open - left).magnitude < 0.0001f || (open - right).magnitude < 0.0001f, "open ground: " + open);

        Vector3[] sides = { Vector3.forward, Vector3.back, Vector3.left, Vector3.right };
        foreach (Vector3 side in sides)
        {
            GameObject wall = Fixture.Create("room wall");
            wall.layer = GameNames.Layers.Walls;
            wall.transform.position = centre + side * 1.5f + Vector3.up;
            wall.transform.localScale = side.x != 0f ? new Vector3(0.5f, 3f, 4f) : new Vector3(4f, 3f, 0.5f);
            wall.AddComponent<BoxCollider>();
        }
        yield return null;
        Assert.AreEqual(Vector3.zero, EnemyDirector.FreeDirection(enemy), 0f, "walled in on all sides");
    }

    [Test]
    public void AllChargersShareOneChargeAndItsCooldown()
    {
        MatchController match;
        EnemyDirector director = NewDirector(out match);
        // time, the deciding charger's distance to its target, it charges, the shared state after
        object[][] timeline =
        {
            new object[] { 10f, 8f, false, false },
            new object[] { 10.1f, 4f, true, true },
            new object[] { 12f, 9f, true, true },
            new object[] { 14.05f, 3f, true, true },
            new object[] { 14.2f, 3f, true, false },
            new object[] { 15f, 3f, false, false },
            new object[] { 20.1f, 3f, false, false },
            new object[] { 20.3f, 3f, true, true },
        };
        foreach (object[] step in timeline)
        {
            float now = (float)step[0];
            string label = "at " + now + " from " + step[1];
            Assert.AreEqual((bool)step[2], director.UpdateCharge((float)step[1], now), label + ": charges");
            Assert.AreEqual((bool)step[3], director.charging, label + ": charge on");
        }
        Assert.AreEqual(24.3f, director.chargeEnd, 0.0001, "the second charge lasts 4 s");
    }
    // A charger in reach of its shots stands and fires; once it has stood for longer than the
    // director allows it stops firing and closes in, and nearer than the charge distance it stands
    // and fires again.
    [Test]
    public IEnumerator AChargerThatStandsTooLongClosesIn()
    {
        MatchController match;
        EnemyDirector director = NewDirector(out match, true);
        GameObject player = AddStandingPlayer(match, new Vector3(9f, 0f, 0f));
        EnemyController controller = EnemyFixture.Enemy<MeleeAttack>(12, body =>
        {
            body.GetComponent<EnemyController>().matchClient = director.matchClient;
        });
        GameObject enemy = controller.gameObject;
        controller.enabled = false;
        controller.active = true;
        controller.brainMode = 2;
        FireProbe gun = enemy.AddComponent<FireProbe>();
        director.AddEnemy(enemy);
        yield return null;
        director.recordsChanged = false;
        EnemyRecord record = director.records[0];
        director.Think();
        Assert.AreEqual(1, gun.shots, "fires from 9");
        Assert.IsFalse(controller.moving, "stands while it fires");

        // Stood for longer than closeInAfter, its next shot due: it closes in instead of firing.
        record.stillSince = Time.time - director.closeInAfter - 1f;
        record.nextThink = 0f;
        record.nextAttack = 0f;
        director.Think();
        Assert.AreEqual(1, gun.shots, "no shot while it closes in");
        Assert.IsTrue(record.closingIn, "closes in after standing");
        Assert.IsTrue(controller.moving, "walks towards its target");

        // Moving on its way does not stop it; nearer than the charge distance it fires again.
        enemy.transform.position = new Vector3(1f, 0f, 0f);
        record.nextThink = 0f;
        director.Think();
        Assert.IsTrue(record.closingIn, "still closing in from 8");
        player.transform.position = new Vector3(4.5f, 0f, 0f);
        director.charging = false;
        director.chargeReadyAt = Time.time + 100f;
        record.nextThink = 0f;
        director.Think();
        Assert.IsFalse(record.closingIn, "near enough");
        Assert.AreEqual(2, gun.shots, "fires again from 3.5");
        Assert.AreEqual(Time.time, record.stillSince, 0.0001, "its standing clock starts again");
    }
}
