using System.Collections.Generic;
using VemtaEngine;

// Drives the waves scene frame by frame, as the match's screens, sticks and triggers would: two players
// stand in a walled floor, a wave sequence of two small waves runs from the match's start. The
// first wave comes up next to player 2 and knocks it out while player 1 holds its fire; then
// player 1's heat gun shoots every enemy on the screen, walks onto player 2's revive pad and stays
// there until player 2 is back, and the sequence ends the run through the match client once the
// last wave is cleared. It logs the run's story and, at the frames the screenshots are taken,
// where the enemies are on the screen.
public class WavesScenario : MonoBehaviour
{
    public const int EnemyShotFrame = 720;
    const int MatchStartFrame = 2;
    const float WalkSpeed = 4f;
    const float Arrived = 0.15f;
    const int EnemyHitPoints = 20;
    const float TopHeight = 0.6f;
    // Long enough for player 1 to walk to the pad and charge it between the waves.
    const float WavePause = 7f;
    // Beside player 2, so that the first enemies take it for the nearest player.
    static readonly Vector3 SpawnCentre = new Vector3(4f, 0f, 5f);
    static readonly Vector3 StepAside = new Vector3(-2f, 0f, -2.5f);
    static readonly Vector3 SpawnSize = new Vector3(4f, 1f, 2f);

    GameObject player1, player2, padTemplate, centralObject, chaserLook;
    Health health1, health2;
    HeadingFollower motor1;
    bool reportedDown, reportedPad, reportedRevive, walking;
    Vector3 walkTarget;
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
        FollowPlayer2();
        Walk();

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
        motor1 = player1.AddComponent<HeadingFollower>();
        motor1.SetMoveSpeed(WalkSpeed);
    }

    Health Equip(GameObject player, int slot)
    {
        player.tag = GameNames.Tags.Player;
        player.layer = GameNames.Layers.Players;
        HeatGun gun = player.AddComponent<HeatGun>();
        gun.mainMuzzle = player.transform.Find("Muzzle");
        gun.ejectionPoint = gun.mainMuzzle;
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

    // Player 2's knock-out and revive; player 1 goes to the pad as soon as it is laid.
    void FollowPlayer2()
    {
        if (!reportedDown && !health2.IsAlive())
        {
            reportedDown = true;
            Debug.Log("Waves scenario: Player 2 down at frame " + frame);
            // The gun aims itself at the enemies on the screen.
            player1.GetComponent<WeaponBase>().PressTrigger();
        }
        // Player 1 stays to fight until the wave is cleared: on the pad it would be bitten down.
        if (!reportedPad && health2.revivePad != null && runner.currentWave == null)
        {
            reportedPad = true;
            Debug.Log("Waves scenario: Player 1 goes to the pad of Player 2 at frame " + frame);
            walkTarget = health2.revivePad.transform.position;
            walking = true;
        }
        if (reportedPad && !reportedRevive && player2.active && health2.IsAlive())
        {
            reportedRevive = true;
            Debug.Log("Waves scenario: Player 2 revived at frame " + frame + " with " + health2.GetHealth() + " hit points");
            walkTarget = player1.transform.position + StepAside;
            walking = true;
        }
    }

    // Player 1's stick, pushed towards the walk target until it stands there.
    void Walk()
    {
        if (!walking)
            return;
        Vector3 to = walkTarget - player1.transform.position;
        to.y = 0f;
        if (to.magnitude < Arrived)
        {
            walking = false;
            motor1.ApplyAxisRotation(Vector3.zero);
            Debug.Log("Waves scenario: Player 1 arrived at frame " + frame);
            return;
        }
        motor1.ApplyAxisRotation(to.magnitude > 1f ? to.normalized : to);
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
