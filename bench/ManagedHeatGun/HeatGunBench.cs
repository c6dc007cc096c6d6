using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using VemtaEngine;

// Four players walking and firing twin heat guns at visible enemies, with about 400 pooled shots
// in flight, against the same frame whose weapon, shot and motor behaviours have empty bodies:
// the same objects, rigid bodies and number of script calls, none of the game's work. Prints the
// median frame time of each side (the main thread's CPU time between two updates of this
// behaviour, so that a busy machine's pauses are not counted) and the shots out, and quits.
public class HeatGunBench : MonoBehaviour
{
    const int Players = 4;
    const int ShotCapacity = 600;
    // Each gun fires every 0.05 s, slowed by its heat to about 8 shots a second; a shot flies
    // 60 units at 5 units a second, so about 400 are in flight once the first 12 s have passed.
    const float ShotInterval = 0.05f;
    const float ShotSpeed = 5f;
    const float ShotRange = 60f;
    public int warmUpFrames = 780;
    public int rounds = 8;
    public int framesPerSide = 60;
    public int settleFrames = 5;

    const int ThreadClock = 3;

    struct TimeSpec
    {
        public long seconds;
        public long nanoseconds;
    }

    [DllImport("libc", EntryPoint = "clock_gettime")]
    static extern int ClockGetTime(int clock, out TimeSpec now);

    static double ThreadMilliseconds()
    {
        TimeSpec now;
        ClockGetTime(ThreadClock, out now);
        return now.seconds * 1000.0 + now.nanoseconds * 1e-6;
    }

    readonly GameObject[] m_Players = new GameObject[Players];
    readonly float[] m_Remaining = new float[ShotCapacity];
    float m_Heading;

    IEnumerator Start()
    {
        yield return 0;
        MatchClient client = MakeMatch();
        ObjectPool.capacities[PoolableType.HeatTwinShot] = ShotCapacity;
        ObjectPool.Init();
        foreach (PooledObject member in ObjectPool.pools[PoolableType.HeatTwinShot].members)
        {
            member.gameObject.AddComponent<Rigidbody>();
            member.gameObject.AddComponent<Projectile>();
            member.gameObject.AddComponent<EmptyShot>().enabled = false;
        }
        for (int i = 0; i < Players; i++)
            m_Players[i] = MakePlayer(client, i);
        yield return 0;
        for (int i = 0; i < Players; i++)
            m_Players[i].GetComponent<HeatGun>().PressTrigger();

        for (int frame = 0; frame < warmUpFrames; frame++)
            yield return 0;
        int flying = ShotsOut();
        var game = new List<double>(rounds * framesPerSide);
        var empty = new List<double>(rounds * framesPerSide);
        for (int round = 0; round < rounds; round++)
        {
            yield return StartCoroutine(MeasureFrames(game));
            SwapBodies(true);
            yield return StartCoroutine(MeasureFrames(empty));
            SwapBodies(false);
        }
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("HeatGunBench shots " + flying + " game_ms " + Median(game).ToString("F4", invariant) + " empty_ms " +
                  Median(empty).ToString("F4", invariant));
        Application.Quit();
    }

    // The frame times of one side, after a few frames that let a swap settle.
    IEnumerator MeasureFrames(List<double> into)
    {
        for (int frame = 0; frame < settleFrames + framesPerSide; frame++)
        {
            double start = ThreadMilliseconds();
            yield return 0;
            if (frame >= settleFrames)
                into.Add(ThreadMilliseconds() - start);
        }
    }

    void Update()
    {
        // The players' sticks turn slowly, so that they walk in small circles inside the play area.
        m_Heading += 2f;
        Vector3 stick = Quaternion.Euler(0f, m_Heading, 0f) * Vector3.right;
        for (int i = 0; i < Players; i++)
        {
            HeadingFollower motor = m_Players[i] != null ? m_Players[i].GetComponent<HeadingFollower>() : null;
            if (motor != null && motor.enabled)
                motor.ApplyAxisRotation(stick);
        }
    }

    static MatchClient MakeMatch()
    {
        GameObject central = new GameObject(GameNames.Objects.CentralObject);
        MatchClient client = central.AddComponent<MatchClient>();
        client.enabled = false;
        client.controller = new MatchController(null, null);
        client.controller.running = true;
        GameObject directorObject = new GameObject(GameNames.Objects.EnemyDirector);
        directorObject.active = false;
        client.director = directorObject.AddComponent<EnemyDirector>();
        return client;
    }

    static GameObject MakePlayer(MatchClient client, int index)
    {
        Vector3 at = new Vector3(index * 4f - 6f, 0.1f, -2f);
        GameObject enemy = new GameObject("Enemy " + index);
        enemy.tag = GameNames.Tags.Enemy;
        enemy.AddComponent<BoxCollider>();
        enemy.transform.position = at + new Vector3(0f, 1f, 4f);
        client.AddVisibleEnemy(enemy);

        GameObject player = new GameObject("Player " + index);
        player.tag = GameNames.Tags.Player;
        player.transform.position = at;
        player.AddComponent<CharacterController>();
        HeatGun gun = player.AddComponent<HeatGun>();
        gun.twin = true;
        gun.SetShotInterval(ShotInterval);
        gun.SetProjectileSpeed(ShotSpeed);
        gun.SetMaxRange(ShotRange);
        gun.mainMuzzle = Muzzle(player, 0.3f);
        gun.secondMuzzle = Muzzle(player, -0.3f);
        player.AddComponent<HeadingFollower>().SetMoveSpeed(2f);
        player.AddComponent<EmptyWeapon>().enabled = false;
        player.AddComponent<EmptyMotor>().enabled = false;
        return player;
    }

    static Transform Muzzle(GameObject player, float side)
    {
        Transform muzzle = new GameObject("Muzzle").transform;
        muzzle.parent = player.transform;
        muzzle.localPosition = new Vector3(0f, 1f, side);
        return muzzle;
    }

    // Swaps the game's weapon, motor and shot behaviours for ones whose bodies are empty, or back.
    // The shots in flight keep flying either way, and keep the rest of their lifetime.
    void SwapBodies(bool toEmpty)
    {
        for (int i = 0; i < Players; i++)
        {
            m_Players[i].GetComponent<HeatGun>().enabled = !toEmpty;
            m_Players[i].GetComponent<HeadingFollower>().enabled = !toEmpty;
            m_Players[i].GetComponent<EmptyWeapon>().enabled = toEmpty;
            m_Players[i].GetComponent<EmptyMotor>().enabled = toEmpty;
        }
        SinglePool pool = ObjectPool.pools[PoolableType.HeatTwinShot];
        for (int i = 0; i < pool.capacity; i++)
        {
            if (pool.free[i])
                continue;
            Projectile shot = pool.members[i].GetComponent<Projectile>();
            shot.GetComponent<EmptyShot>().enabled = toEmpty;
            float lifetime = ShotRange / ShotSpeed;
            if (toEmpty)
            {
                m_Remaining[i] = lifetime - (Time.time - shot.launchTime);
                shot.Pause();
                shot.GetComponent<Rigidbody>().velocity = shot.transform.right * ShotSpeed;
                shot.enabled = false;
            }
            else
            {
                // The shot lives out what was left of its flight, as if the swap had not happened,
                // so that the number in flight stays where the guns keep it.
                shot.enabled = true;
                shot.lifetime = Mathf.Max(m_Remaining[i], 0f);
                shot.launchTime = Time.time - (lifetime - shot.lifetime);
                shot.Resume();
            }
        }
    }

    static int ShotsOut()
    {
        SinglePool pool = ObjectPool.pools[PoolableType.HeatTwinShot];
        return pool.capacity - pool.available;
    }

    static double Median(List<double> values)
    {
        var sorted = new List<double>(values);
        sorted.Sort();
        return sorted.Count == 0 ? 0.0 : sorted[sorted.Count / 2];
    }
}

// Behaviours with the messages of the weapon, the motor and the shot, and nothing in them.
public class EmptyWeapon : MonoBehaviour
{
    void Update() { }
    void LateUpdate() { }
}

public class EmptyMotor : MonoBehaviour
{
    void Update() { }
    void FixedUpdate() { }
}

public class EmptyShot : MonoBehaviour
{
    void Update() { }
}
