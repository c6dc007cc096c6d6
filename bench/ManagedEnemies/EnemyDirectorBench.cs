using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VemtaEngine;

// Receives the director's fire message, as an enemy's attack module would, doing nothing.
public class BenchAttack : MonoBehaviour
{
    public void Fire()
    {
    }
}

// A walled arena with pillars, seen from above by a camera, four moving players and 110 wave
// enemies (chasers, shooters, chargers and heavies; drawn capsules with rigid bodies) registered
// with the enemy director. Measures the frame time with the
// director thinking against the same frames with the director (and so the enemies' steps) off,
// and the director's three-ray sight test against the same rays cast in a bare loop; prints the
// medians and quits. The sides alternate in blocks so that a busy machine disturbs both alike.
public class EnemyDirectorBench : MonoBehaviour
{
    public int enemyCount = 110;
    public int blockFrames = 10;
    public int warmUpBlocks = 2;
    public int measuredBlocks = 12;
    public int sightRepeats = 20;

    const float ArenaHalf = 20f;

    readonly System.Diagnostics.Stopwatch m_Clock = new System.Diagnostics.Stopwatch();
    readonly List<GameObject> m_Players = new List<GameObject>(4);
    EnemyDirector m_Director;
    float m_Angle;

    IEnumerator Start()
    {
        yield return 0;
        ScreenHost.ObjectBudget = enemyCount;
        BuildArena();
        var eye = new GameObject("bench camera");
        eye.AddComponent<Camera>();
        eye.transform.position = new Vector3(0f, 45f, 0f);
        eye.transform.rotation = Quaternion.Euler(90f, 0f, 0f);
        var match = new MatchController(null, null);
        match.playerCount = 4;
        for (int i = 0; i < 4; ++i)
            match.players.Add(MakePlayer(i));
        m_Players.AddRange(match.players);
        var central = new GameObject(GameNames.Objects.CentralObject);
        central.active = false;
        MatchClient client = central.AddComponent<MatchClient>();
        client.controller = match;
        var directorObject = new GameObject(GameNames.Objects.EnemyDirector);
        directorObject.active = false;
        m_Director = directorObject.AddComponent<EnemyDirector>();
        m_Director.matchClient = client;
        client.director = m_Director;
        for (int i = 0; i < enemyCount; ++i)
            client.RegisterEnemy(MakeEnemy(i));
        directorObject.active = true;
        yield return 0;

        List<double> withDirector = new List<double>(), without = new List<double>();
        for (int block = 0; block < warmUpBlocks + measuredBlocks; ++block)
        {
            bool measured = block >= warmUpBlocks;
            m_Director.gameObject.active = true;
            yield return StartCoroutine(TimeFrames(measured ? withDirector : null));
            m_Director.gameObject.active = false;
            yield return StartCoroutine(TimeFrames(measured ? without : null));
        }

        List<double> sight = new List<double>(), rays = new List<double>();
        for (int round = 0; round < 3 + 15; ++round)
        {
            double a = TimeSightTests(), b = TimeBareRays();
            if (round >= 3)
            {
                sight.Add(a);
                rays.Add(b);
            }
        }
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("EnemyDirectorBench enemies " + enemyCount + " frame_ms " + Median(withDirector).ToString("F4", invariant) +
                  " empty_ms " + Median(without).ToString("F4", invariant) + " sight_ms " + Median(sight).ToString("F4", invariant) +
                  " rays_ms " + Median(rays).ToString("F4", invariant));
        Application.Quit();
    }

    // The time from one frame's resumption to the next, for a block of frames.
    IEnumerator TimeFrames(List<double> into)
    {
        yield return 0;
        for (int f = 0; f < blockFrames; ++f)
        {
            m_Clock.Reset();
            m_Clock.Start();
            yield return 0;
            m_Clock.Stop();
            if (into != null)
                into.Add(m_Clock.Elapsed.TotalMilliseconds);
        }
    }

    // The players walk in circles so that targets change now and then.
    void Update()
    {
        m_Angle += Time.deltaTime * 0.5f;
        for (int i = 0; i < m_Players.Count; ++i)
        {
            float a = m_Angle + i * 1.5707964f;
            m_Players[i].transform.position = new Vector3(Mathf.Cos(a) * 12f, 0f, Mathf.Sin(a) * 12f);
        }
    }

    double TimeSightTests()
    {
        List<EnemyRecord> records = m_Director.records;
        int seen = 0;
        m_Clock.Reset();
        m_Clock.Start();
        for (int r = 0; r < sightRepeats; ++r)
        {
            for (int i = 0; i < records.Count; ++i)
            {
                if (m_Director.LineOfSight(records[i].enemy, m_Players[i & 3].transform.position, SightMask))
                    seen += 1;
            }
        }
        m_Clock.Stop();
        return seen >= 0 ? m_Clock.Elapsed.TotalMilliseconds : 0.0;
    }

    // The same three rays for every enemy, cast one after the other with nothing else done.
    double TimeBareRays()
    {
        List<EnemyRecord> records = m_Director.records;
        Vector3 eye = m_Director.eyeOffset;
        float length = m_Director.sightRange;
        RaycastHit hit;
        int hits = 0;
        m_Clock.Reset();
        m_Clock.Start();
        for (int r = 0; r < sightRepeats; ++r)
        {
            for (int i = 0; i < records.Count; ++i)
            {
                Transform body = records[i].enemy.transform;
                Vector3 position = body.position;
                Vector3 target = m_Players[i & 3].transform.position;
                Vector3 side = Vector3.Cross(target - position, Vector3.up).normalized * body.localScale.x;
                Vector3 from = position + eye, to = target + eye;
                hits += Physics.Raycast(from + side, (to - from - side).normalized, out hit, length, SightMask) ? 1 : 0;
                hits += Physics.Raycast(from - side, (to - from + side).normalized, out hit, length, SightMask) ? 1 : 0;
                hits += Physics.Raycast(from, (to - from).normalized, out hit, length, SightMask) ? 1 : 0;
            }
        }
        m_Clock.Stop();
        return hits >= 0 ? m_Clock.Elapsed.TotalMilliseconds : 0.0;
    }

    static readonly int SightMask = (1 << GameNames.Layers.Players) | (1 << GameNames.Layers.Walls);

    static void BuildArena()
    {
        Block("floor", new Vector3(0f, -0.1f, 0f), new Vector3(ArenaHalf * 2f, 0.2f, ArenaHalf * 2f), 0);
        Block("wall north", new Vector3(0f, 1f, ArenaHalf), new Vector3(ArenaHalf * 2f, 2f, 0.5f), GameNames.Layers.Walls);
        Block("wall south", new Vector3(0f, 1f, -ArenaHalf), new Vector3(ArenaHalf * 2f, 2f, 0.5f), GameNames.Layers.Walls);
        Block("wall east", new Vector3(ArenaHalf, 1f, 0f), new Vector3(0.5f, 2f, ArenaHalf * 2f), GameNames.Layers.Walls);
        Block("wall west", new Vector3(-ArenaHalf, 1f, 0f), new Vector3(0.5f, 2f, ArenaHalf * 2f), GameNames.Layers.Walls);
        for (int x = -1; x <= 1; ++x)
        {
            for (int z = -1; z <= 1; ++z)
                Block("pillar", new Vector3(x * 8f + 2f, 1f, z * 8f + 2f), new Vector3(2f, 2f, 2f), GameNames.Layers.Walls);
        }
    }

    static void Block(string name, Vector3 position, Vector3 size, int layer)
    {
        GameObject block = GameObject.CreatePrimitive(PrimitiveType.Cube);
        block.name = name;
        block.layer = layer;
        if (layer == GameNames.Layers.Walls)
            block.tag = GameNames.Tags.Wall;
        block.transform.position = position;
        block.transform.localScale = size;
    }

    static GameObject MakePlayer(int slot)
    {
        GameObject player = GameObject.CreatePrimitive(PrimitiveType.Capsule);
        player.name = "player " + slot;
        player.layer = GameNames.Layers.Players;
        player.tag = GameNames.Tags.Player;
        // Parked: the director reads its place and hit points, and nothing else runs on it.
        player.active = false;
        player.AddComponent<Health>().health = 100;
        return player;
    }

    // Enemies on a grid across the arena, between the pillars.
    GameObject MakeEnemy(int i)
    {
        GameObject enemy = GameObject.CreatePrimitive(PrimitiveType.Capsule);
        enemy.name = "enemy " + i;
        enemy.layer = GameNames.Layers.Enemies;
        enemy.tag = GameNames.Tags.Enemy;
        enemy.transform.position = new Vector3(-17f + (i % 11) * 3.4f, 1f, -17f + (i / 11) * 3.6f);
        enemy.AddComponent<Rigidbody>();
        enemy.AddComponent<BenchAttack>();
        EnemyController controller = enemy.AddComponent<EnemyController>();
        controller.enabled = false;
        controller.enemyType = i % 4;
        controller.brainMode = i % 4 == 3 ? 0 : i % 4;
        controller.active = true;
        return enemy;
    }

    static double Median(List<double> values)
    {
        values.Sort();
        return values.Count == 0 ? 0.0 : values[values.Count / 2];
    }
}
