using System.Collections.Generic;
using VemtaEngine;

// Drives the waves scene frame by frame, as the match's screens and sticks would: two players
// stand in a walled floor, a wave sequence of two small waves of chasers runs from the match's
// start, player 1 shoots every enemy that joins the fight, and the sequence ends the run through
// the match client once the last wave is cleared. It logs the run's story and, at the frames the
// screenshots are taken, where the enemies are on the screen.
public class WavesScenario : MonoBehaviour
{
    public const int EnemyShotFrame = 330;
    const int MatchStartFrame = 2;
    const int ShotInterval = 12;
    const int EnemyHitPoints = 20;
    const int ShotDamage = 20;
    const float ShotSpeed = 14f;
    const float TopHeight = 0.6f;
    // The enemies' box spans half a unit either side of their feet: shots fly low enough to meet it.
    const float MuzzleHeight = 0.3f;
    const float MuzzleDistance = 0.8f;
    const float WavePause = 1f;
    static readonly Vector3 SpawnCentre = new Vector3(0f, 0f, 5f);
    static readonly Vector3 SpawnSize = new Vector3(4f, 1f, 2f);

    GameObject player1, player2, padTemplate, centralObject, chaserLook;
    Health health1, health2;
    Camera view;
    MatchController match;
    MatchClient client;
    WaveSequence runner;
    int frame = -1;
    int reportedCalls;
    EnemyWave reportedWave;

    void Update()
    {
        frame++;
        if (frame == 0)
            SetUpScene();
        else if (frame == MatchStartFrame)
            StartMatch();
        if (frame < MatchStartFrame)
            return;
        ReportWaves();
        ReportMatchCalls();
        if (frame % ShotInterval == 0)
            ShootNextEnemy();
    }

    void LateUpdate()
    {
        if (frame == EnemyShotFrame)
            LogEnemyPoints();
    }

    void SetUpScene()
    {
        view = GameObject.Find("Main Camera").camera;
        centralObject = GameObject.Find(GameNames.Objects.CentralObject);
        player1 = GameObject.Find("Player 1");
        player2 = GameObject.Find("Player 2");
        chaserLook = GameObject.Find("Chaser Look");
        padTemplate = (GameObject)Resources.Load("test/revive-pad");

        match = GameObject.Find(GameNames.Objects.Root).GetComponent<GameRoot>().GetMatch();
        match.players.Add(player1);
        match.players.Add(player2);
        match.playerCount = 2;
        client = centralObject.AddComponent<MatchClient>();
        health1 = Equip(player1, 0);
        health2 = Equip(player2, 1);
    }

    Health Equip(GameObject player, int slot)
    {
        player.tag = GameNames.Tags.Player;
        player.layer = GameNames.Layers.Players;
        Health health = player.AddComponent<Health>();
        health.slotIndex = slot;
        health.revivePadPrefab = padTemplate;
        return health;
    }

    // The pools are built once the match client has started: the enemies' pooled objects get
    // their bodies here, inactive, as a prefab would bring them.
    void StartMatch()
    {
        match.running = true;
        health1.ResetForPlayers();
        health2.ResetForPlayers();
        SetTag(PoolableType.HeatShot, GameNames.Tags.PlayerShot);
        foreach (GameObject pooled in ObjectPool.pools[PoolableType.Enemy0].objects)
            MakeChaser(pooled);
        chaserLook.active = false;
        GameObject area = new GameObject("Spawn Area");
        area.transform.position = SpawnCentre;
        area.transform.localScale = SpawnSize;
        GameObject runnerObject = new GameObject(GameNames.Objects.WaveRunner);
        runner = runnerObject.AddComponent<WaveSequence>();
        runner.matchClient = client;
        runner.spawnPoints = new[] { area };
        runner.pause = WavePause;
        runner.waves = new[] { Chasers(1), Chasers(1) };
        runner.StartRun();
        Debug.Log("Waves scenario: run started, " + client.PlayerCount() + " players, " + runner.waves.Length + " waves");
    }

    static WaveSpec Chasers(int count)
    {
        var spec = new WaveSpec();
        spec.countA = count;
        return spec;
    }

    static void SetTag(PoolableType kind, string tag)
    {
        foreach (GameObject pooled in ObjectPool.pools[kind].objects)
            pooled.tag = tag;
    }

    void MakeChaser(GameObject pooled)
    {
        pooled.tag = GameNames.Tags.Enemy;
        pooled.layer = GameNames.Layers.Enemies;
        pooled.AddComponent<Rigidbody>();
        pooled.AddComponent<BoxCollider>();
        GameObject shown = (GameObject)Instantiate(chaserLook);
        shown.name = "Shown";
        shown.tag = GameNames.Tags.Body;
        shown.transform.parent = pooled.transform;
        shown.transform.localPosition = new Vector3(0f, 0.5f, 0f);
        shown.transform.localRotation = Quaternion.identity;
        GameObject touch = new GameObject("Touch");
        touch.transform.parent = pooled.transform;
        touch.AddComponent<TouchDeactivator>().parent = pooled;
        Health health = pooled.AddComponent<Health>();
        health.maxHealth = EnemyHitPoints;
        pooled.AddComponent<MeleeAttack>();
        pooled.AddComponent<EnemyDownReporter>();
        EnemyController controller = pooled.AddComponent<EnemyController>();
        controller.enemyType = (int)PoolableType.Enemy0;
        pooled.SetActiveRecursively(false);
    }

    void ReportWaves()
    {
        EnemyWave wave = runner.currentWave;
        if (wave == null || wave == reportedWave)
            return;
        reportedWave = wave;
        Debug.Log("Waves scenario: wave " + wave.waveIndex + " began at frame " + frame + " with " + wave.total + " enemies");
    }

    // What the wave sequence told the match: the rounds cleared and the run's end.
    void ReportMatchCalls()
    {
        for (; reportedCalls < match.calls.Count; ++reportedCalls)
        {
            string call = match.calls[reportedCalls];
            if (call.StartsWith("AnnounceRound "))
                Debug.Log("Waves scenario: wave " + call.Substring(14) + " cleared at frame " + frame);
            else if (call == "Refresh 0")
                Debug.Log("Waves scenario: run ended at frame " + frame + ", live enemies " + match.liveEnemies);
        }
    }

    // Player 1 fires at the first fighting enemy from its muzzle height.
    void ShootNextEnemy()
    {
        if (!health1.IsAlive())
            return;
        GameObject target = FirstFightingEnemy();
        if (target == null)
            return;
        Vector3 from = player1.transform.position + new Vector3(0f, MuzzleHeight, 0f);
        Vector3 to = target.transform.position + new Vector3(0f, MuzzleHeight, 0f);
        // The shot leaves clear of the shooter's own body, as a muzzle in front of it would.
        from += (to - from).normalized * MuzzleDistance;
        GameObject spawned = ObjectPool.Spawn(PoolableType.HeatShot, from, Quaternion.FromToRotation(Vector3.right, to - from));
        Projectile shot = spawned != null ? spawned.GetComponent<Projectile>() : null;
        if (shot == null)
            return;
        shot.SetShooter(player1);
        shot.SetDamage(ShotDamage);
        shot.Launch(ShotSpeed);
        shot.SetRanges(20f, 30f);
        shot.BeginFlight();
    }

    GameObject FirstFightingEnemy()
    {
        List<EnemyRecord> records = client.director != null ? client.director.records : null;
        if (records == null)
            return null;
        foreach (EnemyRecord record in records)
        {
            if (record.controller != null && record.controller.active && !record.controller.dead)
                return record.enemy;
        }
        return null;
    }

    void LogEnemyPoints()
    {
        List<EnemyRecord> records = client.director != null ? client.director.records : null;
        int n = 0;
        for (int i = 0; records != null && i < records.Count; ++i)
        {
            Vector3 top = records[i].enemy.transform.position + new Vector3(0f, TopHeight, 0f);
            Vector3 point = view.WorldToScreenPoint(top);
            Debug.Log("Waves scenario: screen point of enemy " + n + " at frame " + frame + ": " + Mathf.RoundToInt(point.x)
                      + " " + Mathf.RoundToInt(point.y));
            n++;
        }
    }
}

// Logs an enemy's down message.
public class EnemyDownReporter : MonoBehaviour
{
    void OnDown()
    {
        Debug.Log("Waves scenario: enemy down");
    }
}
