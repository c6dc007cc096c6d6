using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Records the damage and push messages an object receives.
class HitRecorder : MonoBehaviour
{
    public List<string> heard = new List<string>();

    void ChangeHealth(int delta) { heard.Add("damage " + delta); }
    void Knock(Vector3 push) { heard.Add("knock"); }
}

// Flash tints, what shots do to what they hit, pooled shots coming back, twin muzzles.
class PlayerGapTests
{
    const float Frame = 1f / 60f;

    static void AreClose(Color expected, Color actual, string message)
    {
        Assert.IsTrue(Mathf.Abs(expected.r - actual.r) < 0.0001f && Mathf.Abs(expected.g - actual.g) < 0.0001f &&
                      Mathf.Abs(expected.b - actual.b) < 0.0001f && Mathf.Abs(expected.a - actual.a) < 0.0001f,
                      message + ": expected " + expected + ", found " + actual);
    }

    [Test]
    IEnumerator HealthChangesTintAWhiteCharacter()
    {
        // change of hit points, tint half-way from white towards red (a loss or a gain of 1) or
        // yellow (a larger gain)
        object[,] cases =
        {
            { 1, new Color(1f, 0.65f, 0.65f, 1f) },
            { 2, new Color(1f, 0.9607843f, 0.5078431f, 1f) },
            { -10, new Color(1f, 0.65f, 0.65f, 1f) },
        };
        PlayerParts.CentralObject(1);
        var characters = new Health[cases.GetLength(0)];
        for (int i = 0; i < characters.Length; i++)
        {
            GameObject character = Fixture.Clone("Effect Shape");
            character.renderer.material.color = Color.white;
            character.AddComponent<RendererFlash>().SetBody(character.renderer);
            characters[i] = character.AddComponent<Health>();
        }
        yield return 0;
        for (int i = 0; i < characters.Length; i++)
        {
            characters[i].health = 50;
            characters[i].ChangeHealth((int)cases[i, 0]);
            AreClose((Color)cases[i, 1], characters[i].renderer.material.color, "change " + cases[i, 0]);
        }
    }

    // Above the scene's floor.
    static readonly Vector3 Origin = new Vector3(0f, 3f, 0f);

    // A shot of the pool's heat kind made flyable, heading along +x from above the floor.
    static Projectile FlyingShot(string tag, float speed, float maxRange)
    {
        GameObject spawned = ObjectPool.Spawn(PoolableType.HeatShot, Origin, Quaternion.identity);
        Assert.IsNotNull(spawned, "a shot from the pool");
        spawned.tag = tag;
        if (spawned.GetComponent<SphereCollider>() == null)
        {
            spawned.AddComponent<SphereCollider>();
            spawned.AddComponent<Rigidbody>();
        }
        Projectile shot = spawned.GetComponent<Projectile>();
        if (shot == null)
            shot = spawned.AddComponent<Projectile>();
        shot.SetDamage(10);
        shot.Launch(speed);
        shot.SetRanges(5f, maxRange);
        shot.BeginFlight();
        return shot;
    }

    [Test]
    IEnumerator ShotsHurtOnlyWhatTheyMayAndAlwaysComeBack()
    {
        // shot tag, target tag, target alive, heard by the target
        object[,] cases =
        {
            { GameNames.Tags.PlayerShot, GameNames.Tags.Player, true, "" },
            { GameNames.Tags.EnemyShot, GameNames.Tags.Player, false, "" },
            { GameNames.Tags.EnemyShot, GameNames.Tags.Player, true, "damage -10|knock" },
            { GameNames.Tags.PlayerShot, GameNames.Tags.Enemy, true, "damage -10|knock" },
        };
        System.Action removePools = PlayersFixture.BuildPools(false);
        try
        {
            PlayerParts.CentralObject(1);
            SinglePool pool = ObjectPool.pools[PoolableType.HeatShot];
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                string label = cases[i, 0] + " on " + ((bool)cases[i, 2] ? "a living " : "a down ") + cases[i, 1];
                GameObject target = Fixture.Create("Target " + i);
                target.tag = (string)cases[i, 1];
                target.AddComponent<BoxCollider>();
                target.transform.position = Origin + new Vector3(2f, 0f, 0f);
                target.transform.localScale = new Vector3(1f, 6f, 6f);
                Health health = target.AddComponent<Health>();
                health.enabled = false;
                health.alive = (bool)cases[i, 2];
                HitRecorder recorder = target.AddComponent<HitRecorder>();
                yield return 0;

                Projectile shot = FlyingShot((string)cases[i, 0], 10f, 15f);
                float fired = Time.time;
                while (pool.available < pool.capacity && Time.time - fired < 1f)
                    yield return 0;
                Assert.AreEqual(pool.capacity, pool.available, label + ": back in the pool");
                Assert.IsTrue(Time.time - fired < 0.5f, label + ": on the hit, not at the end of its flight");
                Assert.IsFalse(shot.gameObject.active, label + ": parked");
                Assert.AreEqual(cases[i, 3], string.Join("|", recorder.heard.ToArray()), label + ": what the target heard");
                Object.Destroy(target);
                yield return 0;
            }

            // Nothing in the way: back once its range is flown, 0.5 / 5 = 0.1 s.
            Projectile missed = FlyingShot(GameNames.Tags.PlayerShot, 5f, 0.5f);
            float launched = Time.time;
            while (pool.available < pool.capacity && Time.time - launched < 1f)
                yield return 0;
            Assert.AreEqual(pool.capacity, pool.available, "a missed shot is back in the pool");
            Assert.AreEqual(0.1, Time.time - launched, Frame + 0.0001, "after its lifetime");
            Assert.IsFalse(missed.gameObject.active, "parked");
        }
        finally
        {
            removePools();
        }
    }

    [Test]
    void TwinHeatGunsAlternateTheirMuzzles()
    {
        System.Action removePools = PlayersFixture.BuildPools(false);
        try
        {
            SinglePool pool = ObjectPool.pools[PoolableType.HeatTwinShot];
            foreach (GameObject pooled in pool.objects)
                pooled.AddComponent<BlastProjectile>();
            HeatGun gun = PlayerParts.Dormant<HeatGun>("Twin heat gun");
            gun.twin = true;
            gun.mainMuzzle = Fixture.Create("Main muzzle").transform;
            gun.mainMuzzle.position = new Vector3(0f, 1f, 0.5f);
            gun.secondMuzzle = Fixture.Create("Second muzzle").transform;
            gun.secondMuzzle.position = new Vector3(0f, 1f, -0.5f);
            var seen = new List<string>();
            for (int shot = 0; shot < 4; shot++)
            {
                int availableBefore = pool.available;
                gun.Fire();
                Assert.AreEqual(availableBefore - 1, pool.available, "shot " + shot + " taken from the twin kind");
                for (int i = 0; i < pool.capacity; i++)
                {
                    if (pool.free[i] || seen.Contains(pool.objects[i].name + i))
                        continue;
                    seen.Add(pool.objects[i].name + i);
                    Vector3 expected = shot % 2 == 0 ? gun.mainMuzzle.position : gun.secondMuzzle.position;
                    Assert.AreEqual(expected, pool.objects[i].transform.position, 1e-4f, "shot " + shot + " from its muzzle");
                }
            }
            Assert.AreEqual(4, seen.Count, "four shots out");
        }
        finally
        {
            removePools();
        }
    }

    [Test]
    IEnumerator AnAimedShotFliesAtItsTarget()
    {
        System.Action removePools = PlayersFixture.BuildPools(false);
        try
        {
            MatchClient client = PlayerParts.CentralObject(1);
            SinglePool pool = ObjectPool.pools[PoolableType.WeaponShot];
            foreach (GameObject pooled in pool.objects)
                pooled.AddComponent<Projectile>();
            // enemy position; the gun stands at (0, 3, 0), above the floor, the enemy level with it
            Vector3[] enemies = { new Vector3(3f, 3f, 4f), new Vector3(-5f, 3f, 0f), new Vector3(0f, 3f, -6f) };
            for (int i = 0; i < enemies.Length; i++)
            {
                GameObject enemy = Fixture.Create("Enemy " + i);
                enemy.tag = GameNames.Tags.Enemy;
                enemy.AddComponent<BoxCollider>();
                enemy.transform.position = enemies[i];
                GameObject holder = Fixture.Create("Gun " + i);
                holder.tag = GameNames.Tags.Player;
                holder.transform.position = new Vector3(0f, 3f, 0f);
                WeaponBase gun = holder.AddComponent<WeaponBase>();
                gun.eyeOffset = Vector3.zero;
                yield return 0;
                client.director.visible.Clear();
                client.director.visible.Add(enemy);
                gun.PressTrigger();
                int before = pool.available;
                while (pool.available == before && Time.frameCount < 100000)
                    yield return 0;
                gun.ReleaseTrigger();
                Vector3 expected = (enemies[i] - holder.transform.position).normalized;
                Assert.AreEqual(expected, gun.aimRotation * Vector3.right, 1e-4f, "enemy at " + enemies[i] + ": the shot's heading");
                Object.Destroy(enemy);
                Object.Destroy(holder);
                yield return 0;
            }
        }
        finally
        {
            removePools();
        }
    }
}
