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

    static readonly OutOfRange[] Checked =
    {
        // 90 would walk at up to 108 once spread; 3e38 would become infinite.
        Row(SceneRules.EnemyControllerSpeed, 3e38, EnemyController.DefaultSpeed,
            v => Chaser(o => o.GetComponent<EnemyController>().speed = (float)v).baseSpeed),
        Row(SceneRules.EnemyControllerSpeed, 90, EnemyController.DefaultSpeed,
            v => Chaser(o => o.GetComponent<EnemyController>().speed = (float)v).baseSpeed),
        Row(SceneRules.EnemyControllerSpeed, double.PositiveInfinity, EnemyController.DefaultSpeed,
            v => Chaser(o => o.GetComponent<EnemyController>().speed = (float)v).baseSpeed),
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

    // The ends of a range and zero are values, not faults: an enemy may stand and bite without
    // pause, and one at 83 walks at up to 99.6 once spread.
    [Test]
    void ValuesAtTheEndsOfTheirRangesAreKept()
    {
        EnemyFixture.CentralObject(true);
        EnemyController still = Chaser(o =>
        {
            o.GetComponent<EnemyController>().speed = 0f;
            o.GetComponent<MeleeAttack>().cooldown = 0f;
        });
        EnemyController fast = Chaser(o => o.GetComponent<EnemyController>().speed = 83f);
        Assert.AreEqual(0f, still.speed, 0.0, "a speed of 0");
        Assert.AreEqual(0f, still.GetComponent<MeleeAttack>().cooldown, 0.0, "a cooldown of 0");
        Assert.AreEqual(83f, fast.baseSpeed, 0.0, "a fast speed");
        Assert.IsTrue(fast.speed <= SceneRules.EnemyControllerSpeed.max, "spread within the range: " + fast.speed);
        Assert.IsNotNull(Woken<LevelPathGrid>(g => g.width = 512).manager, "the widest grid");
        Assert.AreEqual(0, LogCapture.Count(LogType.Error, GameNames.Logs.SceneValueRefused), "nothing refused");
    }
}
