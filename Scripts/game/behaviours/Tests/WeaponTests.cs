using System.Collections;
using VemtaEngine;
using VemtaTesting;

class WeaponTests
{
    [Test]
    void RayFanAndPelletSpread()
    {
        Assert.AreEqual(9, RaySpreadGun.RayCountFor(30f, 0.3f), "30 x 0.3 as a 32-bit float");
        RaySpreadGun ray = PlayerParts.Dormant<RaySpreadGun>("Ray gun");
        ray.rayCount = RaySpreadGun.RayCountFor(ray.spreadAngle, ray.rayDensity);
        float[] angles = { -15f, -11.666667f, -8.333333f, -5f, -1.666667f, 1.666667f, 5f, 8.333333f, 11.666667f };
        for (int i = 0; i < angles.Length; i++)
            Assert.AreEqual(angles[i], ray.RayAngle(i), 1e-4, "ray " + i);
        Assert.AreEqual(new Vector3(0.9659258f, 0f, 0.2588190f), ray.RayDirection(0), 1e-4f, "the first ray turns away from -z");

        PelletGun pellets = PlayerParts.Dormant<PelletGun>("Pellet gun");
        float[] spread = { -20f, -12f, -4f, 4f, 12f };
        for (int i = 0; i < spread.Length; i++)
            Assert.AreEqual(spread[i], pellets.PelletAngle(i), 1e-5, "pellet " + i);
        int[] kinds = { 7, 13, 14 };
        for (int level = 0; level < kinds.Length; level++)
        {
            pellets.weaponLevel = level;
            Assert.AreEqual(kinds[level], (int)pellets.PelletKind(), "pellet kind at level " + level);
        }
    }

    // Counts from the prefab that each shot or frame repeats work for are held in range once the
    // gun is configured; each kind of cut is logged the first time only.
    [Test]
    void PrefabCountsAreHeldInRange()
    {
        PlayerParts.CentralObject(1);
        // pellet count in the prefab, count kept
        int[,] pellets = { { 5, 5 }, { 1000, 64 }, { -3, 0 }, { int.MaxValue, 64 } };
        for (int i = 0; i < pellets.GetLength(0); i++)
        {
            PelletGun gun = PlayerParts.Dormant<PelletGun>("Pellet gun");
            gun.pelletCount = pellets[i, 0];
            gun.Configure();
            Assert.AreEqual(pellets[i, 1], gun.pelletCount, "pellets " + pellets[i, 0]);
        }
        LogCapture.Take(LogType.Warning, GameNames.Logs.PelletCountCut + "1000", 1);
        // spread angle, ray density, rays kept
        float[,] rays = { { 30f, 0.3f, 9 }, { 30f, 1000f, 64 }, { 1e20f, 1e10f, 64 }, { float.NaN, 0.3f, 0 },
                          { 30f, float.PositiveInfinity, 0 } };
        for (int i = 0; i < rays.GetLength(0); i++)
        {
            RaySpreadGun gun = PlayerParts.Dormant<RaySpreadGun>("Ray gun");
            gun.spreadAngle = rays[i, 0];
            gun.rayDensity = rays[i, 1];
            gun.Configure();
            Assert.AreEqual((int)rays[i, 2], gun.rayCount, "rays of " + rays[i, 0] + " x " + rays[i, 1]);
        }
        LogCapture.Take(LogType.Warning, GameNames.Logs.RayCountCut + "30000", 1);
        LogCapture.Take(LogType.Warning, GameNames.Logs.RaySpreadRefused + "NaN 0.3", 1);
    }

    [Test]
    void HeatSlowsTheShotInterval()
    {
        // heat, shot interval (base 0.5, margin 0.1, slowdown at most 1.3 x 0.5)
        float[,] cases = { { 1f, 0.5f }, { 1.1f, 0.5f }, { 1.3f, 0.7f }, { 1.75f, 1.15f }, { 9f, 1.15f } };
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            HeatGun gun = PlayerParts.Dormant<HeatGun>("Heat gun");
            gun.baseShotInterval = 0.5f;
            gun.triggerHeld = true;
            gun.heat = cases[i, 0];
            gun.HeatStep();
            Assert.AreEqual(cases[i, 1], gun.shotInterval, 1e-5, "heat " + cases[i, 0]);
        }
        Assert.AreEqual(2.3f, 1.15f / 0.5f, 1e-5, "the top interval against the base");
        // heat, heat level single, heat level twin
        object[,] levels = { { 1.09f, -1, -1 }, { 1.1f, 0, -1 }, { 1.14f, 1, -1 }, { 1.21f, 2, -1 }, { 1.3f, 2, 0 }, { 1.35f, 2, 1 }, { 1.5f, 2, 2 } };
        for (int i = 0; i < levels.GetLength(0); i++)
        {
            Assert.AreEqual(levels[i, 1], HeatGun.LevelFor((float)levels[i, 0], false), "single " + levels[i, 0]);
            Assert.AreEqual(levels[i, 2], HeatGun.LevelFor((float)levels[i, 0], true), "twin " + levels[i, 0]);
        }
    }

    [Test]
    void AnExhaustedPoolSkipsTheShotAndKeepsTheTiming()
    {
        System.Action removePools = PlayersFixture.BuildPools(false);
        try
        {
            TakeEveryPooledObject();
            FireWithNothingInThePools();
        }
        finally
        {
            removePools();
        }
    }

    static void TakeEveryPooledObject()
    {
        for (int kind = 0; kind <= (int)PoolableType.Enemy18; kind++)
        {
            for (int taken = 0; taken < 1000; taken++)
            {
                if (ObjectPool.Spawn((PoolableType)kind, Vector3.zero, Quaternion.identity) == null)
                    break;
            }
        }
    }

    static void FireWithNothingInThePools()
    {
        foreach (WeaponBase gun in new WeaponBase[] { PlayerParts.Dormant<WeaponBase>("Base"), PlayerParts.Dormant<HeatGun>("Heat"),
                                                      PlayerParts.Dormant<PelletGun>("Pellets") })
        {
            gun.Fire();
            Assert.AreEqual(Time.time + gun.shotInterval, gun.nextShotTime, 1e-6, gun.GetType().Name + " next shot");
        }
        // A hot gun with fewer heat sounds than heat levels plays a shot sound instead.
        HeatGun hot = PlayerParts.Dormant<HeatGun>("Hot");
        hot.shotSource = hot.gameObject.AddComponent<AudioSource>();
        hot.heatSounds = new AudioClip[1];
        hot.heatLevel = 2;
        hot.Fire();
        Assert.AreEqual(1.007f, hot.heat, 1e-6, "the shot counted its heat");
    }

    // The fan looks for no target, so its character is never held aiming, not even on a seat whose
    // control marks it so: the stick must keep turning a character that can only hit ahead.
    [Test]
    IEnumerator TheRayFanNeverHoldsItsCharacterAiming()
    {
        PlayerParts.CentralObject(1);
        RaySpreadGun gun = Fixture.Create("Ray gunner").AddComponent<RaySpreadGun>();
        gun.aiming = true;
        yield return 0;
        Assert.IsFalse(gun.aiming, "trigger released");
        gun.aiming = true;
        gun.PressTrigger();
        yield return 0;
        Assert.IsFalse(gun.aiming, "trigger held");
        gun.ReleaseTrigger();
    }

    [Test]
    IEnumerator AnEnemyAtTheReachIsNeverAimedAt()
    {
        MatchClient client = PlayerParts.CentralObject(1);
        WeaponBase gun = PlayerParts.Dormant<WeaponBase>("Gun");
        gun.matchClient = client;
        gun.eyeOffset = Vector3.zero;
        // distance along x, aimed at
        object[,] cases = { { 8f, false }, { 7.9f, true } };
        var enemies = new GameObject[cases.GetLength(0)];
        for (int i = 0; i < enemies.Length; i++)
        {
            enemies[i] = Fixture.Create("Enemy " + i);
            enemies[i].AddComponent<BoxCollider>();
            enemies[i].tag = GameNames.Tags.Enemy;
            enemies[i].transform.position = new Vector3((float)cases[i, 0], 0f, 3f * i);
        }
        yield return 0;
        for (int i = 0; i < enemies.Length; i++)
        {
            client.director.visible.Clear();
            client.director.visible.Add(null);
            client.director.visible.Add(enemies[i]);
            gun.transform.position = new Vector3(0f, 0f, 3f * i);
            bool aimed = gun.FindTarget() == enemies[i].transform.position;
            Assert.AreEqual(cases[i, 1], aimed, "enemy at " + cases[i, 0]);
        }
    }
}
