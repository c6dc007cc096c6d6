using VemtaEngine;

// Drives the revive scene frame by frame, as the match's screens and sticks would: player 1 fires
// its heat gun at the dummy enemy, a turret shoots player 2 down, player 1 walks over a score
// pickup onto player 2's revive pad, waits there until player 2 is back, and steps aside. It logs
// what happens and, at the frames the screenshots are taken, where each player is on the screen.
public class ReviveScenario : MonoBehaviour
{
    public const int PadShotFrame = 150;
    public const int EndShotFrame = 700;
    const int MatchStartFrame = 2;
    const int TriggerReleaseFrame = 100;
    // Shots that missed fly out their 3 s lifetime.
    const int PoolCheckFrame = TriggerReleaseFrame + 240;
    const int TurretStartFrame = 30;
    const int TurretInterval = 20;
    const int TurretDamage = 40;
    const float TurretShotSpeed = 12f;
    const float WalkSpeed = 4f;
    const float Arrived = 0.15f;
    const float TopHeight = 0.6f;
    static readonly Vector3 StepAside = new Vector3(-2f, 0f, -2.5f);

    GameObject player1, player2, dummy, turret, padTemplate, centralObject;
    Health health1, health2;
    HeadingFollower motor1;
    Camera view;
    MatchController match;
    int frame = -1;
    bool reportedDown, reportedPad, reportedRevive, reportedPoolBack;
    Vector3 walkTarget;
    bool walking;

    void Update()
    {
        frame++;
        if (frame == 0)
            SetUpScene();
        else if (frame == MatchStartFrame)
            StartMatch();
        if (frame < MatchStartFrame)
            return;
        if (frame == TriggerReleaseFrame)
            player1.GetComponent<WeaponBase>().ReleaseTrigger();
        if (!reportedDown && frame >= TurretStartFrame && (frame - TurretStartFrame) % TurretInterval == 0)
            FireTurret();
        Follow();
        Walk();
    }

    // After every behaviour has moved this frame: where things are drawn.
    void LateUpdate()
    {
        if (frame == PadShotFrame)
            LogScreenPoint("pad of Player 2", health2.revivePad);
        if (frame == EndShotFrame)
        {
            LogScreenPoint("Player 1", player1);
            LogScreenPoint("Player 2", player2);
        }
    }

    // The level's game behaviours are added once the root has made the match, as a level's own
    // objects would find it.
    void SetUpScene()
    {
        view = GameObject.Find("Main Camera").camera;
        centralObject = GameObject.Find(GameNames.Objects.CentralObject);
        player1 = GameObject.Find("Player 1");
        player2 = GameObject.Find("Player 2");
        dummy = GameObject.Find("Dummy Enemy");
        turret = GameObject.Find("Turret");
        padTemplate = (GameObject)Resources.Load("test/revive-pad");
        GameObject.Find("Score Pickup").AddComponent<ScorePickupStandIn>();
        dummy.tag = GameNames.Tags.Enemy;
        dummy.AddComponent<DummyTarget>();

        match = GameObject.Find(GameNames.Objects.Root).GetComponent<GameRoot>().GetMatch();
        match.players.Add(player1);
        match.players.Add(player2);
        match.playerCount = 2;
        centralObject.AddComponent<MatchClient>();
        health1 = Equip(player1, 0);
        health2 = Equip(player2, 1);
        motor1 = player1.GetComponent<HeadingFollower>();
        player2.AddComponent<DownReporter>();
    }

    Health Equip(GameObject player, int slot)
    {
        player.tag = GameNames.Tags.Player;
        HeatGun gun = player.AddComponent<HeatGun>();
        gun.mainMuzzle = player.transform.Find("Muzzle");
        gun.ejectionPoint = gun.mainMuzzle;
        HeadingFollower motor = player.AddComponent<HeadingFollower>();
        motor.SetMoveSpeed(WalkSpeed);
        Health health = player.AddComponent<Health>();
        health.slotIndex = slot;
        health.revivePadPrefab = padTemplate;
        return health;
    }

    void StartMatch()
    {
        match.running = true;
        health1.ResetForPlayers();
        health2.ResetForPlayers();
        SetTag(PoolableType.HeatShot, GameNames.Tags.PlayerShot);
        SetTag(PoolableType.Spare, GameNames.Tags.EnemyShot);
        MatchClient client = centralObject.GetComponent<MatchClient>();
        // Stands in for the enemy's visibility relay: the dummy is on the screen the whole time.
        client.AddVisibleEnemy(dummy);
        player1.GetComponent<WeaponBase>().PressTrigger();
        Debug.Log("Revive scenario: match running, " + client.PlayerCount() + " players of " + health1.maxHealth
                  + " hit points");
    }

    static void SetTag(PoolableType kind, string tag)
    {
        foreach (GameObject pooled in ObjectPool.pools[kind].objects)
            pooled.tag = tag;
    }

    void FireTurret()
    {
        Vector3 from = turret.transform.position;
        Vector3 to = player2.transform.position + new Vector3(0f, from.y - player2.transform.position.y, 0f);
        GameObject spawned = ObjectPool.Spawn(PoolableType.Spare, from, Quaternion.FromToRotation(Vector3.right, to - from));
        Projectile shot = spawned != null ? spawned.GetComponent<Projectile>() : null;
        if (shot == null)
            return;
        shot.SetShooter(turret);
        shot.SetDamage(TurretDamage);
        shot.Launch(TurretShotSpeed);
        shot.SetRanges(10f, 15f);
        shot.BeginFlight();
    }

    void Follow()
    {
        if (!reportedDown && !health2.IsAlive())
        {
            reportedDown = true;
            Debug.Log("Revive scenario: Player 2 down at frame " + frame);
        }
        if (!reportedPad && health2.revivePad != null)
        {
            reportedPad = true;
            Vector3 at = health2.revivePad.transform.position;
            Debug.Log("Revive scenario: Player 2 out at frame " + frame + ", its pad at " + Show(at));
            walkTarget = at;
            walking = true;
        }
        if (reportedPad && !reportedRevive && player2.active && health2.IsAlive())
        {
            reportedRevive = true;
            Debug.Log("Revive scenario: Player 2 revived at frame " + frame + " with " + health2.GetHealth() + " hit points");
            walkTarget = player1.transform.position + StepAside;
            walking = true;
        }
        if (!reportedPoolBack && frame >= PoolCheckFrame)
        {
            reportedPoolBack = true;
            SinglePool shots = ObjectPool.pools[PoolableType.HeatShot];
            Debug.Log("Revive scenario: heat shots back in the pool: " + shots.available + " of " + shots.capacity);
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
            Debug.Log("Revive scenario: Player 1 arrived at frame " + frame);
            return;
        }
        motor1.ApplyAxisRotation(to.magnitude > 1f ? to.normalized : to);
    }

    void LogScreenPoint(string what, GameObject shown)
    {
        if (shown == null)
        {
            Debug.Log("Revive scenario: " + what + " missing at frame " + frame);
            return;
        }
        Vector3 top = shown.transform.position + new Vector3(0f, TopHeight, 0f);
        Vector3 point = view.WorldToScreenPoint(top);
        Debug.Log("Revive scenario: screen point of " + what + " at frame " + frame + ": " + Mathf.RoundToInt(point.x) + " "
                  + Mathf.RoundToInt(point.y));
    }

    static string Show(Vector3 v)
    {
        return "(" + v.x.ToString("0.00") + ", " + v.z.ToString("0.00") + ")";
    }
}

// Logs the shots the dummy enemy takes.
public class DummyTarget : MonoBehaviour
{
    int hits;

    void ChangeHealth(int delta)
    {
        hits++;
        Debug.Log("Revive scenario: the dummy took " + delta + ", hit " + hits);
    }
}

// Logs the down message of a character.
public class DownReporter : MonoBehaviour
{
    void OnDown()
    {
        Debug.Log("Revive scenario: " + name + " sent its down message");
    }
}

// A score pickup for the scene until the game's own lands: the first player to touch it is
// credited once, however many players touch it in the same physics step.
public class ScorePickupStandIn : MonoBehaviour
{
    const int Value = 100;
    bool taken;

    void OnTriggerEnter(Collider other)
    {
        if (taken || other == null || other.gameObject.tag != GameNames.Tags.Player)
            return;
        taken = true;
        MatchClient client = MatchClient.Find();
        if (client != null)
            client.AddToSlot(other.gameObject, Value);
        Debug.Log("Revive scenario: score " + Value + " credited to " + other.gameObject.name);
        gameObject.active = false;
    }
}
