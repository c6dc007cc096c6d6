using System.Collections.Generic;
using VemtaEngine;

// Drives the waves scene frame by frame, as the match's screens, sticks and triggers would: two
// players stand on a floor, and a wave sequence of two small waves (chasers and chargers, then
// shooters and minion nests) runs from the match's start. The first wave comes up next to player 2
// and knocks it out while player 1 holds its fire; then player 1's heat gun shoots every enemy on
// the screen; once the wave is cleared player 1 walks onto player 2's revive pad and stays there
// until player 2 is back, and the sequence ends the run through the match client once the last
// wave is cleared. Every enemy leaves a drop from the drop director's plan. It logs the run's story
// and, at the frames the screenshots are taken, where the enemies are on the screen.
public class WavesScenario : MonoBehaviour
{
    public const int FirstWaveShotFrame = 720;
    public const int SecondWaveShotFrame = 1700;
    const int MatchStartFrame = 2;
    const float WalkSpeed = 4f;
    const float Arrived = 0.15f;
    // One hit of the heat gun takes an enemy down.
    const int EnemyHitPoints = 1;
    const int ShooterDamage = 10;
    const int MinionDamage = 5;
    const float NestInterval = 30f;
    const float AimRange = 20f;
    static readonly Vector3 EnemySize = new Vector3(1f, 2.4f, 1f);
    const int ChaserMode = 0;
    const int ShooterMode = 1;
    const int ChargerMode = 2;
    // Long enough for player 1 to walk to the pad and charge it between the waves.
    const float WavePause = 7f;
    // Beside player 2, so that the first enemies take it for the nearest player.
    static readonly Vector3 SpawnCentre = new Vector3(4f, 0f, 2f);
    static readonly Vector3 StepAside = new Vector3(-2f, 0f, -2.5f);
    static readonly Vector3 SpawnSize = new Vector3(5f, 1f, 5f);

    GameObject player1, player2, padTemplate, centralObject;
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
    int reportedWaveNumber;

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
        if (frame == FirstWaveShotFrame || frame == SecondWaveShotFrame)
            LogEnemyPoints();
    }

    void SetUpScene()
    {
        view = GameObject.Find("Main Camera").camera;
        centralObject = GameObject.Find(GameNames.Objects.CentralObject);
        player1 = GameObject.Find("Player 1");
        player2 = GameObject.Find("Player 2");
        padTemplate = (GameObject)Resources.Load("test/revive-pad");

        // A match controller that keeps what it is asked, in the host's own one's place, before the
        // level's hub finds it: the run's end is read from it.
        ScreenHost host = GameObject.Find(GameNames.Objects.Root).GetComponent<GameRoot>().screenHost;
        match = new TracedMatchController(host, host.match.camera);
        host.match = match;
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
        // The gun reaches across the whole floor: shooters keep their distance.
        gun.aimRange = AimRange;
        // Every shot flies at the enemy the gun aims at. Spread sideways, shots hit by the luck of
        // the draws, and whether the last enemy went down within the run hung on the least change
        // in how bodies push on each other.
        gun.sideJitter = 0f;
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
        SetTag(PoolableType.Spare, GameNames.Tags.EnemyShot);
        MakeEnemies(PoolableType.Enemy0, ChaserMode, "Chaser Look", typeof(MeleeAttack));
        // A charger fires now and then: it carries a gun beside its bite.
        MakeEnemies(PoolableType.Enemy2, ChargerMode, "Charger Look", typeof(MeleeAttack), typeof(RangedAttack));
        MakeEnemies(PoolableType.Enemy1, ShooterMode, "Shooter Look", typeof(RangedAttack));
        // Minions are drawn as chasers are.
        MakeEnemies(PoolableType.Minion, ChaserMode, "Minion Look", typeof(MeleeAttack));
        MakeNests();
        GameObject area = new GameObject("Spawn Area");
        area.transform.position = SpawnCentre;
        area.transform.localScale = SpawnSize;
        GameObject runnerObject = new GameObject(GameNames.Objects.WaveRunner);
        runner = runnerObject.AddComponent<WaveSequence>();
        runner.matchClient = client;
        runner.spawnPoints = new[] { area };
        runner.pause = WavePause;
        runner.waves = new[] { Wave(1, 1, 0, 0), Wave(0, 0, 1, 1) };
        // The drop director finds the runner by name and plans a drop for every enemy to come.
        centralObject.AddComponent<ProgressMeter>();
        DropDirector drops = centralObject.AddComponent<DropDirector>();
        drops.BuildDropPlan();
        runner.StartRun();
        Debug.Log("Waves scenario: run started, " + client.PlayerCount() + " players, " + runner.waves.Length + " waves");
    }

    // Counts before the two-player scaling, which makes each 1 a 2.
    static WaveSpec Wave(int chasers, int chargers, int shooters, int nests)
    {
        var spec = new WaveSpec();
        spec.countA = chasers;
        spec.countB = chargers;
        spec.countC = shooters;
        spec.countD = nests;
        return spec;
    }

    static void SetTag(PoolableType kind, string tag)
    {
        foreach (GameObject pooled in ObjectPool.pools[kind].objects)
            pooled.tag = tag;
    }

    // Every pooled object of the kind becomes an enemy of the brain mode, drawn as the look's copy.
    static void MakeEnemies(PoolableType kind, int brainMode, string lookName, params System.Type[] attacks)
    {
        GameObject look = GameObject.Find(lookName);
        foreach (GameObject pooled in ObjectPool.pools[kind].objects)
            MakeEnemy(pooled, (int)kind, brainMode, look, attacks);
        look.active = false;
    }

    static void MakeEnemy(GameObject pooled, int type, int brainMode, GameObject look, System.Type[] attacks)
    {
        MakeBody(pooled, type, look);
        pooled.AddComponent<Rigidbody>();
        foreach (System.Type attack in attacks)
            pooled.AddComponent(attack);
        RangedAttack ranged = pooled.GetComponent<RangedAttack>();
        if (ranged != null)
            ranged.damage = ShooterDamage;
        MeleeAttack melee = pooled.GetComponent<MeleeAttack>();
        if (melee != null && type == (int)PoolableType.Minion)
            melee.damage = MinionDamage;
        EnemyController controller = pooled.AddComponent<EnemyController>();
        controller.enemyType = type;
        controller.brainMode = brainMode;
        pooled.SetActiveRecursively(false);
    }

    // Nests stand where they spawn: no rigid body, no brain, a minion spawner.
    static void MakeNests()
    {
        GameObject look = GameObject.Find("Nest Look");
        foreach (GameObject pooled in ObjectPool.pools[PoolableType.MinionNest].objects)
        {
            MakeBody(pooled, (int)PoolableType.MinionNest, look);
            // One minion a nest while the wave lasts, so that the run stays short.
            pooled.AddComponent<MinionSpawner>().interval = NestInterval;
            pooled.SetActiveRecursively(false);
        }
        look.active = false;
    }

    // What every enemy body has: tag and layer, a box drawn as a copy of the look, the touch part
    // the wave hides to activate it, hit points and the cue receiver.
    static void MakeBody(GameObject pooled, int type, GameObject look)
    {
        pooled.tag = GameNames.Tags.Enemy;
        pooled.layer = GameNames.Layers.Enemies;
        // Taller than a player, so that a gun's sight line at eye height meets the body; the body
        // is drawn where its box collider is.
        pooled.transform.localScale = EnemySize;
        pooled.AddComponent<BoxCollider>();
        GameObject shown = (GameObject)Instantiate(look);
        shown.name = "Shown";
        shown.tag = GameNames.Tags.Body;
        shown.transform.parent = pooled.transform;
        shown.transform.localPosition = Vector3.zero;
        shown.transform.localRotation = Quaternion.identity;
        GameObject touch = new GameObject("Touch");
        touch.transform.parent = pooled.transform;
        touch.AddComponent<TouchDeactivator>().parent = pooled;
        Health health = pooled.AddComponent<Health>();
        health.maxHealth = EnemyHitPoints;
        pooled.AddComponent<EnemyCues>().type = type;
        pooled.AddComponent<DropPoint>().kinds = new[] { DropKind.Planned };
    }

    void ReportWaves()
    {
        EnemyWave wave = runner.currentWave;
        if (wave == null || wave == reportedWave)
            return;
        reportedWave = wave;
        Debug.Log("Waves scenario: wave " + wave.waveIndex + " began at frame " + frame + " with " + wave.total + " enemies");
    }

    // What the wave sequence told the match: the rounds cleared (each sets the match's wave number
    // to the round after it) and the run's end.
    void ReportMatchCalls()
    {
        if (match.wave != reportedWaveNumber)
        {
            reportedWaveNumber = match.wave;
            Debug.Log("Waves scenario: wave " + (reportedWaveNumber - 1) + " cleared at frame " + frame);
        }
        List<string> calls = TracedMatchController.Of(match);
        for (; reportedCalls < calls.Count; ++reportedCalls)
        {
            if (calls[reportedCalls] == "Refresh 0")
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
            // The body's centre: whichever way the box tips, it is drawn over its centre.
            Vector3 point = view.WorldToScreenPoint(records[i].enemy.transform.position);
            Debug.Log("Waves scenario: screen point of enemy " + n + " of type " + records[i].enemy.GetComponent<EnemyCues>().type + " at frame "
                      + frame + ": " + Mathf.RoundToInt(point.x) + " " + Mathf.RoundToInt(point.y));
            n++;
        }
    }
}

// Stands in for the enemy model's animation events (the attack modules cue them) and logs the
// enemy's down message.
public class EnemyCues : MonoBehaviour
{
    public int type;

    void OnDown()
    {
        Debug.Log("Waves scenario: enemy " + type + " down");
    }

    void OnFireCue() { }
    void OnAttackCue() { }
    void OnBiteDone() { }
    // The director tells chargers to fire too; this scene's chargers bite only.
    void Fire() { }
}

// On the drop prefab: says where each drop landed.
public class DropLanded : MonoBehaviour
{
    void Start()
    {
        // The prefab itself stands in the scene as well: only its copies are drops.
        if (!name.EndsWith("(Clone)"))
            return;
        Vector3 at = transform.position;
        Debug.Log("Waves scenario: drop landed at (" + at.x.ToString("0.0") + ", " + at.z.ToString("0.0") + ")");
    }
}
