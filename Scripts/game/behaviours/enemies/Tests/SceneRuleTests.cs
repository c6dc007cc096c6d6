using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using VemtaEngine;
using VemtaTesting;

// The values scenes and prefabs hand the level's scripts, against the scene rules' table
// (SceneRules, written from the table the data build checks too): every rule is applied where its
// value enters, and a value out of range can neither stall a level nor become infinite.
public class SceneRuleTests
{
    // One value out of its rule's range, handed to a fresh holder before it wakes, and what the
    // holder is left with: its default for a speed, time, distance or maximum it cannot do
    // without, the nearer end for an amount.
    class OutOfRange
    {
        public SceneRule rule;
        public double bad;
        public double kept;
        public System.Func<double, double> apply;
    }

    static EnemyController Chaser(System.Action<GameObject> spoil) { return EnemyFixture.Enemy<MeleeAttack>(0, spoil); }
    static EnemyController Shooter(System.Action<GameObject> spoil) { return EnemyFixture.Enemy<RangedAttack>(1, spoil); }
    static EnemyController Blaster(System.Action<GameObject> spoil) { return EnemyFixture.Enemy<AreaAttack>(18, spoil); }

    // The component on an object of its own, woken once the value is in place.
    static T Woken<T>(System.Action<T> spoil) where T : Component
    {
        GameObject holder = Fixture.Create(typeof(T).Name + " holder");
        holder.active = false;
        T component = holder.AddComponent<T>();
        spoil(component);
        holder.active = true;
        return component;
    }

    static OutOfRange Row(SceneRule rule, double bad, double kept, System.Func<double, double> apply)
    {
        return new OutOfRange { rule = rule, bad = bad, kept = kept, apply = apply };
    }

    // A drop point wakes with a director to ask (this one never wakes itself) and a drop to ask for.
    static DropPoint Point(System.Action<DropPoint> spoil)
    {
        return Woken<DropPoint>(p =>
        {
            GameObject dormant = Fixture.Create("dormant director");
            dormant.active = false;
            p.director = dormant.AddComponent<DropDirector>();
            p.kinds = new[] { DropKind.Common };
            spoil(p);
        });
    }

    // A marker wakes with a body to watch and claims no slot of its own.
    static OffscreenMarker Marker(int kind)
    {
        return Woken<OffscreenMarker>(m =>
        {
            m.gameObject.AddComponent("MeshRenderer");
            m.enableAtStart = false;
            m.markerKind = kind;
        });
    }

    // The tally a seated avatar brings to the level's gauge.
    static int Tally(int tally)
    {
        var slot = new PlayerSlot(new MatchController(null, null));
        slot.avatar = Woken<AvatarTally>(t => t.tally = tally).gameObject;
        return MatchPlayers.TallyOf(slot);
    }

    static readonly OutOfRange[] Checked =
    {
        // 17 would walk at up to 20.4 once spread; 3e38 would become infinite; one standing could
        // never bite.
        Row(SceneRules.EnemyControllerSpeed, 3e38, EnemyController.DefaultSpeed,
            v => Chaser(o => o.GetComponent<EnemyController>().speed = (float)v).baseSpeed),
        Row(SceneRules.EnemyControllerSpeed, 17, EnemyController.DefaultSpeed,
            v => Chaser(o => o.GetComponent<EnemyController>().speed = (float)v).baseSpeed),
        Row(SceneRules.EnemyControllerSpeed, 0, EnemyController.DefaultSpeed,
            v => Chaser(o => o.GetComponent<EnemyController>().speed = (float)v).baseSpeed),
        Row(SceneRules.EnemyControllerSpeed, double.PositiveInfinity, EnemyController.DefaultSpeed,
            v => Chaser(o => o.GetComponent<EnemyController>().speed = (float)v).baseSpeed),
        // A mode the director does not drive would leave the enemy standing, unable to bite.
        Row(SceneRules.EnemyControllerBrainMode, 7, EnemyController.DefaultBrainMode,
            v => Chaser(o => o.GetComponent<EnemyController>().brainMode = (int)v).brainMode),
        Row(SceneRules.EnemyControllerEnemyType, -1, EnemyController.DefaultEnemyType,
            v => Chaser(o => o.GetComponent<EnemyController>().enemyType = (int)v).enemyType),
        // A character that fast overflows its controller's step and never moves.
        Row(SceneRules.HeadingFollowerMoveSpeed, 1e38, HeadingFollower.DefaultMoveSpeed,
            v => Woken<HeadingFollower>(h => h.moveSpeed = (float)v).moveSpeed),
        // A character that stands reaches no drop, pad or exit.
        Row(SceneRules.HeadingFollowerMoveSpeed, 0, HeadingFollower.DefaultMoveSpeed,
            v => Woken<HeadingFollower>(h => h.moveSpeed = (float)v).moveSpeed),
        // Drops that late would still be to fall when the level ends, planned ones included.
        Row(SceneRules.DropPointDelay, 1e30, DropPoint.DefaultDelay, v => Point(p => p.delay = (float)v).delay),
        Row(SceneRules.DropPointDelay, 6, DropPoint.DefaultDelay, v => Point(p => p.delay = (float)v).delay),
        Row(SceneRules.DropPointKinds, 9, (int)DropPoint.DefaultKind,
            v => (int)Point(p => p.kinds = new[] { DropKind.Rare, (DropKind)(int)v }).kinds[1]),
        Row(SceneRules.MinionSpawnerInterval, -6, MinionSpawner.DefaultInterval,
            v => Woken<MinionSpawner>(s => s.interval = (float)v).interval),
        Row(SceneRules.TimedDestroyLifetime, 1e30, TimedDestroy.DefaultLifetime,
            v => Woken<TimedDestroy>(t => t.lifetime = (float)v).lifetime),
        Row(SceneRules.PooledLifetimeLifetime, double.NaN, PooledLifetime.DefaultLifetime,
            v => Woken<PooledLifetime>(t => t.lifetime = (float)v).lifetime),
        Row(SceneRules.GrowFadeDuration, 601, GrowFade.DefaultDuration,
            v => Woken<GrowFade>(g => g.duration = (float)v).duration),
        Row(SceneRules.WeaponBaseWeaponKind, 4, WeaponBase.DefaultWeaponKind,
            v => Woken<PelletGun>(g => g.weaponKind = (int)v).weaponKind),
        Row(SceneRules.ItemUserKind, 2, ItemUser.DefaultKind, v => Woken<ItemUser>(u => u.kind = (int)v).kind),
        Row(SceneRules.PickupItemKind, -1, 0, v => Woken<Pickup>(p => p.itemKind = (int)v).itemKind),
        Row(SceneRules.OffscreenMarkerMarkerKind, 6, (int)NotifierType.Threat, v => Marker((int)v).markerKind),
        Row(SceneRules.NotifierTablePoints, 3e38, 0,
            v => Woken<NotifierTable>(t => t.points = new[] { new Vector3(0f, 0f, (float)v) }).points[0].z),
        // A flag past the boss's would make a boss wave the drop plan does not count as one.
        Row(SceneRules.WaveSpecBossFlag, 2, WaveSpec.NoBoss,
            v => Woken<WaveSequence>(r => r.waves = new[] { new WaveSpec { bossFlag = (int)v } }).waves[0].bossFlag),
        Row(SceneRules.MeleeAttackCooldown, 601, MeleeAttack.DefaultCooldown,
            v => Chaser(o => o.GetComponent<MeleeAttack>().cooldown = (float)v).GetComponent<MeleeAttack>().cooldown),
        Row(SceneRules.MeleeAttackCooldown, -1, MeleeAttack.DefaultCooldown,
            v => Chaser(o => o.GetComponent<MeleeAttack>().cooldown = (float)v).GetComponent<MeleeAttack>().cooldown),
        Row(SceneRules.RangedAttackShotSpeed, double.NaN, RangedAttack.DefaultShotSpeed,
            v => Shooter(o => o.GetComponent<RangedAttack>().shotSpeed = (float)v).GetComponent<RangedAttack>().shotSpeed),
        Row(SceneRules.RangedAttackShotSpeed, 101, RangedAttack.DefaultShotSpeed,
            v => Shooter(o => o.GetComponent<RangedAttack>().shotSpeed = (float)v).GetComponent<RangedAttack>().shotSpeed),
        // The controller copies the interval it is left with.
        Row(SceneRules.RangedAttackInterval, 1e9, RangedAttack.DefaultInterval,
            v => Shooter(o => o.GetComponent<RangedAttack>().interval = (float)v).interval),
        Row(SceneRules.RangedAttackInterval, double.NegativeInfinity, RangedAttack.DefaultInterval,
            v => Shooter(o => o.GetComponent<RangedAttack>().interval = (float)v).interval),
        Row(SceneRules.RangedAttackFullRange, -0.5, RangedAttack.DefaultFullRange,
            v => Shooter(o => o.GetComponent<RangedAttack>().fullRange = (float)v).GetComponent<RangedAttack>().fullRange),
        Row(SceneRules.RangedAttackMaxRange, 3e38, RangedAttack.DefaultMaxRange,
            v => Shooter(o => o.GetComponent<RangedAttack>().maxRange = (float)v).GetComponent<RangedAttack>().maxRange),
        Row(SceneRules.AreaAttackRadius, 2000, AreaAttack.DefaultRadius,
            v => Blaster(o => o.GetComponent<AreaAttack>().radius = (float)v).GetComponent<AreaAttack>().radius),
        Row(SceneRules.WaveRunnerPause, 3e38, WaveRunner.DefaultPause,
            v => Woken<WaveSequence>(r => r.pause = (float)v).pause),
        Row(SceneRules.WaveRunnerPause, double.PositiveInfinity, WaveRunner.DefaultPause,
            v => Woken<EndlessWaves>(r => r.pause = (float)v).pause),
        Row(SceneRules.WaveRunnerPause, 60, WaveRunner.DefaultPause,
            v => Woken<WaveSequence>(r => r.pause = (float)v).pause),
        Row(SceneRules.WaveRunnerFirstWave, -1, 0, v => Woken<WaveSequence>(r => r.firstWave = (int)v).firstWave),
        Row(SceneRules.WaveRunnerFirstWave, 301, 0, v => Woken<EndlessWaves>(r => r.firstWave = (int)v).firstWave),
        // A level the game does not have would leave the match nowhere to go from the exit.
        Row(SceneRules.ExitZoneFinishValue, 7, ExitZone.NoFollowUp,
            v => Woken<ExitZone>(z => z.finishValue = (int)v).finishValue),
        Row(SceneRules.RouteRunnerWaits, 1e30, RouteRunner.DefaultWait,
            v => Woken<RouteRunner>(r => r.waits = new[] { 1f, (float)v }).waits[1]),
        // An enemy's controller copies the maximum as it wakes, before its health starts.
        Row(SceneRules.HealthMaxHealth, 0, Health.DefaultMaxHealth,
            v => Chaser(o => o.GetComponent<Health>().maxHealth = (int)v).baseHitPoints),
        Row(SceneRules.HealthMaxHealth, -100, Health.DefaultMaxHealth,
            v => Chaser(o => o.GetComponent<Health>().maxHealth = (int)v).GetComponent<Health>().maxHealth),
    };

    static readonly OutOfRange[] Held =
    {
        Row(SceneRules.MeleeAttackDamage, -50, 0,
            v => Chaser(o => o.GetComponent<MeleeAttack>().damage = (int)v).GetComponent<MeleeAttack>().damage),
        Row(SceneRules.RangedAttackDamage, int.MaxValue, SceneRules.RangedAttackDamage.max,
            v => Shooter(o => o.GetComponent<RangedAttack>().damage = (int)v).GetComponent<RangedAttack>().damage),
        Row(SceneRules.AreaAttackDamage, 1e30, SceneRules.AreaAttackDamage.max,
            v => Blaster(o => o.GetComponent<AreaAttack>().damage = (float)v).GetComponent<AreaAttack>().damage),
        Row(SceneRules.DamageZoneAmount, -20, 0, v => Woken<DamageZone>(z => z.amount = (int)v).amount),
        Row(SceneRules.TimedPickupAmount, int.MinValue, 0, v => Woken<TimedPickup>(p => p.amount = (int)v).amount),
        // As an int through a float factor it would turn negative.
        Row(SceneRules.ScorePickupValue, int.MaxValue, SceneRules.ScorePickupValue.max,
            v => Woken<ScorePickup>(p => p.value = (int)v).value),
        // Four of these would overflow the gauge's total.
        Row(SceneRules.AvatarTallyTally, int.MaxValue, SceneRules.AvatarTallyTally.max, v => Tally((int)v)),
    };

    // A path grid out of its rules builds no graph at all (1 when it does).
    static double GridBuilt(System.Action<LevelPathGrid> spoil)
    {
        return Woken<LevelPathGrid>(spoil).manager != null ? 1 : 0;
    }

    static readonly OutOfRange[] Grids =
    {
        Row(SceneRules.LevelPathGridFirstNode, -3e38, 0, v => GridBuilt(g => g.firstNode = new Vector3((float)v, 0f, 0f))),
        Row(SceneRules.LevelPathGridWidth, 513, 0, v => GridBuilt(g => g.width = (int)v)),
        Row(SceneRules.LevelPathGridDepth, 0, 0, v => GridBuilt(g => g.depth = (int)v)),
        Row(SceneRules.LevelPathGridNodeSize, 1e30, 0, v => GridBuilt(g => g.nodeSize = (float)v)),
        Row(SceneRules.LevelPathGridClearance, 101, 0, v => GridBuilt(g => g.clearance = (float)v)),
    };

    // Each value out of range, in two holders (two objects made from one bad prefab), keeps what
    // its row says; each rule names its first value in the log, once: an error where the value is
    // refused, a warning where it is brought in. A grid names each refusal.
    [Test]
    void EveryRuleOfTheTableIsAppliedWhereItsValueEnters()
    {
        OncePerLevel.NewLevel();
        EnemyFixture.CentralObject(true);
        var covered = new HashSet<SceneRule>();
        foreach (OutOfRange[] rows in new[] { Checked, Held, Grids })
        {
            foreach (OutOfRange row in rows)
            {
                for (int copy = 0; copy < 2; ++copy)
                    Assert.AreEqual(row.kept, row.apply(row.bad), 0.0, row.rule.field + " " + row.bad + ", copy " + copy);
                if (rows == Grids)
                    LogCapture.Take(LogType.Error, GameNames.Logs.PathGridRefused, 2);
                covered.Add(row.rule);
            }
        }
        foreach (SceneRule rule in covered)
        {
            bool gridRule = System.Array.Exists(Grids, row => row.rule == rule);
            bool heldRule = System.Array.Exists(Held, row => row.rule == rule);
            if (!gridRule)
                LogCapture.Take(heldRule ? LogType.Warning : LogType.Error,
                                (heldRule ? GameNames.Logs.SceneValueHeld : GameNames.Logs.SceneValueRefused) + rule.field + " ", 1);
        }

        // A rule of the table the game does not apply would let the data build and the game part.
        // The waves' counts are the waves' own to hold (WaveTests).
        foreach (FieldInfo field in typeof(SceneRules).GetFields(BindingFlags.Public | BindingFlags.Static))
        {
            var rule = (SceneRule)field.GetValue(null);
            if (!rule.field.StartsWith("WaveSpec."))
                Assert.IsTrue(covered.Contains(rule), rule.field + " has a row");
        }
    }

    // A delay a script hands the director at run time is checked where the drops are asked for:
    // drops asked for with one no level lasts (or none at all) fall at once instead of never.
    // The rule names its first refusal in a level only; the next level names its own again.
    [Test]
    IEnumerator TheDelayOfDropsAskedForAtRunTimeIsCheckedToo()
    {
        GameObject central = EnemyFixture.CentralObject(true).gameObject;
        central.AddComponent<ProgressMeter>();
        DropDirector director = central.AddComponent<DropDirector>();
        string refused = GameNames.Logs.SceneValueRefused + SceneRules.DropPointDelay.field + " ";
        for (int level = 0; level < 2; ++level)
        {
            OncePerLevel.NewLevel();
            foreach (float delay in new[] { 1e30f, float.NaN })
                director.SpawnDelayed(delay, new[] { DropKind.Common }, null, Vector3.zero, Quaternion.identity);
            yield return null;
            yield return null;
            // The fixture holds no drop prefabs: each drop that falls is named instead.
            LogCapture.Take(LogType.Log, GameNames.Logs.DropMissing, 2);
            LogCapture.Take(LogType.Error, refused, 1);
        }
    }

    // A drop point with no drops listed would lose its share of the level's planned drops: it
    // drops the plan's next instead, and says so once a level however many points a prefab makes.
    [Test]
    void ADropPointWithoutDropsDropsThePlansNext()
    {
        for (int level = 0; level < 2; ++level)
        {
            OncePerLevel.NewLevel();
            foreach (DropKind[] none in new[] { new DropKind[0], null })
            {
                DropPoint point = Point(p => p.kinds = none);
                Assert.AreEqual(1, point.kinds.Length, "level " + level + ": one drop");
                Assert.AreEqual(DropPoint.DefaultKind, point.kinds[0], "level " + level + ": the plan's next");
            }
            LogCapture.Take(LogType.Error, GameNames.Logs.DropPointEmpty, 1);
        }
    }

    // The ends of a range and zero are values, not faults: an enemy may bite without pause; one
    // at 0.625 walks at down to 0.5 once spread, and one at 16 at up to 19.2.
    [Test]
    void ValuesAtTheEndsOfTheirRangesAreKept()
    {
        EnemyFixture.CentralObject(true);
        EnemyController slow = Chaser(o =>
        {
            o.GetComponent<EnemyController>().speed = 0.625f;
            o.GetComponent<MeleeAttack>().cooldown = 0f;
        });
        EnemyController fast = Chaser(o => o.GetComponent<EnemyController>().speed = 16f);
        Assert.AreEqual(0.625f, slow.baseSpeed, 0.0, "a slow speed");
        Assert.IsTrue(slow.speed >= SceneRules.EnemyControllerSpeed.min, "spread within the range: " + slow.speed);
        Assert.AreEqual(0f, slow.GetComponent<MeleeAttack>().cooldown, 0.0, "a cooldown of 0");
        Assert.AreEqual(16f, fast.baseSpeed, 0.0, "a fast speed");
        Assert.IsTrue(fast.speed <= SceneRules.EnemyControllerSpeed.max, "spread within the range: " + fast.speed);
        Assert.IsNotNull(Woken<LevelPathGrid>(g => g.width = 512).manager, "the widest grid");
        // The bound as the float a scene gives, not the decimal the table writes.
        Assert.IsNotNull(Woken<LevelPathGrid>(g => g.nodeSize = 0.01f).manager, "the finest grid");
        Assert.AreEqual(0, LogCapture.Count(LogType.Error, GameNames.Logs.SceneValueRefused), "nothing refused");
    }
}
