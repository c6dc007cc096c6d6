using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VemtaEngine;

// The attack module of the shooters and chargers: takes its target and the director's fire message
// as the ranged module does, without the shot (no pool in this scene).
public class BenchAttack : MonoBehaviour, IEnemyAttack
{
    public bool idle;

    public void SetTarget(GameObject target)
    {
        idle = false;
    }

    public void ClearTarget()
    {
        idle = true;
    }

    public void Fire()
    {
    }
}

// A walled arena with pillars, seen from above by a camera, four moving players and 110 wave
// enemies (chasers, shooters, chargers and heavies: capsule bodies with rigid bodies, hit points,
// an attack module and a body child, set up and activated as the pool and a wave do), which
// register with the enemy director. Measures the frame time with the director thinking (and so
// the enemies' frame and fixed steps) and the melee modules biting against the same frames with
// the director and the attack modules off, and the director's three-ray sight test against the
// same rays cast in a bare loop; prints the medians and quits. The sides alternate in blocks so
// that a busy machine disturbs both alike. The data folder carries no built-in meshes, so nothing
// is drawn: the frame is the scripts' and the physics' time, against which the director's cost
// shows undiluted by software rasterising. The enemies have no path seekers (each warns once):
// the queue's requests are served, the searches themselves are the path search benchmark's.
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
    readonly List<MeleeAttack> m_Bites = new List<MeleeAttack>();
    readonly List<EnemyController> m_Enemies = new List<EnemyController>();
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
        // Found by the enemies' set-up; its client stays off (it would build the match's pools).
        var central = new GameObject(GameNames.Objects.CentralObject);
        MatchClient client = central.AddComponent<MatchClient>();
        client.enabled = false;
        client.controller = match;
        var directorObject = new GameObject(GameNames.Objects.EnemyDirector);
        directorObject.active = false;
        m_Director = directorObject.AddComponent<EnemyDirector>();
        m_Director.matchClient = client;
        client.director = m_Director;
        for (int i = 0; i < enemyCount; ++i)
            m_Enemies.Add(MakeEnemy(i));
        directorObject.active = true;
        // Activation registers each enemy with the match, as a wave's spawn does.
        foreach (EnemyController enemy in m_Enemies)
            enemy.Activate();
        yield return 0;
        // A scene whose enemies failed their set-up would time the errors: it prints no result.
        int ready = 0;
        foreach (EnemyController enemy in m_Enemies)
            ready += enemy.setUp ? 1 : 0;
        if (ready != enemyCount || m_Director.records.Count != enemyCount)
        {
            Debug.LogError("EnemyDirectorBench: " + ready + " of " + enemyCount + " enemies set up, " +
                           m_Director.records.Count + " registered");
            Application.Quit();
            yield break;
        }

        List<double> withDirector = new List<double>(), without = new List<double>();
        for (int block = 0; block < warmUpBlocks + measuredBlocks; ++block)
        {
            bool measured = block >= warmUpBlocks;
            SetThinking(true);
            yield return StartCoroutine(TimeFrames(measured ? withDirector : null));
            SetThinking(false);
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

    // The director with the enemies' steps, and the melee modules' own steps.
    void SetThinking(bool on)
    {
        m_Director.gameObject.active = on;
        foreach (MeleeAttack bite in m_Bites)
            bite.enabled = on;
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
        // Parked: the director reads its place and hit points, and nothing else runs on it. The
        // bites land on hit points that never run out, so every player stays a target.
        player.active = false;
        Health health = player.AddComponent<Health>();
        health.maxHealth = 1000000;
        health.health = health.maxHealth;
        return player;
    }

    // Enemies on a grid across the arena, between the pillars. The components go on while the
    // object is inactive and it is then activated, as the pool builds its enemies; the body child
    // carries the renderer whose visibility the enemy reports.
    EnemyController MakeEnemy(int i)
    {
        GameObject enemy = GameObject.CreatePrimitive(PrimitiveType.Capsule);
        enemy.active = false;
        enemy.name = "enemy " + i;
        enemy.layer = GameNames.Layers.Enemies;
        enemy.tag = GameNames.Tags.Enemy;
        enemy.transform.position = new Vector3(-17f + (i % 11) * 3.4f, 1f, -17f + (i / 11) * 3.6f);
        GameObject shown = new GameObject("body");
        shown.tag = GameNames.Tags.Body;
        shown.AddComponent("MeshRenderer");
        shown.transform.parent = enemy.transform;
        shown.transform.localPosition = Vector3.zero;
        enemy.AddComponent<Rigidbody>();
        enemy.AddComponent<Health>();
        int mode = i % 4 == 3 ? 0 : i % 4;
        if (mode == 0)
            m_Bites.Add(enemy.AddComponent<MeleeAttack>());
        else
            enemy.AddComponent<BenchAttack>();
        EnemyController controller = enemy.AddComponent<EnemyController>();
        controller.enemyType = i % 4;
        controller.brainMode = mode;
        enemy.SetActiveRecursively(true);
        return controller;
    }

    static double Median(List<double> values)
    {
        values.Sort();
        return values.Count == 0 ? 0.0 : values[values.Count / 2];
    }
}
