using VemtaEngine;

// A nest: a stationary pooled enemy that, while it takes part in the match, releases a minion
// every interval as long as the live enemies stay below the global cap. Each minion ignores the
// nest's collider and joins the nest's wave, so the wave lasts while minions live.
public class MinionSpawner : MonoBehaviour
{
    const float WallSearchRadius = 4f;

    public MatchClient matchClient;
    public TouchDeactivator deactivator;
    public Renderer bodyRenderer;
    public EnemyWave wave;
    public const float DefaultInterval = 6f;
    public float interval = DefaultInterval;
    public float nextSpawn;
    public bool blocked;
    public bool active;
    public bool paused;
    public bool visible;

    void Awake()
    {
        interval = SceneRules.MinionSpawnerInterval.Checked(interval, DefaultInterval);
    }

    void Start()
    {
        FindMatchClient();
        GameAssert.Check(matchClient != null);
        deactivator = GetComponentInChildren(typeof(TouchDeactivator)) as TouchDeactivator;
        bodyRenderer = GetComponentInChildren(typeof(Renderer)) as Renderer;
        GameAssert.Check(bodyRenderer != null);
        bodyRenderer.gameObject.AddComponent<VisibilityRelay>().SetSpawner(this);
    }

    void FindMatchClient()
    {
        if (matchClient == null)
            matchClient = MatchClient.Find();
    }

    void Update()
    {
        if (paused)
        {
            nextSpawn += Time.deltaTime;
            return;
        }
        if (active && !blocked && Time.time > nextSpawn && matchClient != null && matchClient.CanSpawnEnemy())
        {
            SpawnMinion();
            nextSpawn = Time.time + interval;
        }
    }

    public void Pause()
    {
        paused = true;
    }

    public void Resume()
    {
        paused = false;
    }

    public void SetWave(EnemyWave w)
    {
        wave = w;
    }

    // Joining twice would count the nest twice among the live enemies.
    public void Activate()
    {
        if (active)
            return;
        active = true;
        FindMatchClient();
        if (matchClient != null)
            matchClient.RegisterEnemy(gameObject);
        SendMessage(GameNames.Messages.OnActivated, SendMessageOptions.DontRequireReceiver);
    }

    public void Deactivate()
    {
        active = false;
        SendMessage(GameNames.Messages.Drop, SendMessageOptions.DontRequireReceiver);
        if (matchClient != null)
            matchClient.UnregisterEnemy(gameObject);
        if (deactivator != null)
            deactivator.Show();
    }

    public void Leave()
    {
        Deactivate();
    }

    // The nest's health reached zero.
    public void OnDown()
    {
        Destroyed();
    }

    // Leaves the match, leaves a wreck and goes back to the pool.
    public void Destroyed()
    {
        Deactivate();
        GameObject wreck = Resources.Load(GameNames.Prefabs.DeathEffectA) as GameObject;
        if (wreck != null)
            Instantiate(wreck, transform.position, transform.rotation);
        else
            Debug.LogWarning(GameNames.Logs.WreckUnloadable + GameNames.Prefabs.DeathEffectA);
        SendMessage(GameNames.Messages.ReturnToPool, SendMessageOptions.RequireReceiver);
    }

    // A nest handed out again starts afresh: a blocker, a wave or a visibility of its last life
    // (heard or missed while it was parked) must not hold it back.
    public void OnSpawned(PoolTicket ticket)
    {
        active = false;
        blocked = false;
        wave = null;
        visible = false;
        nextSpawn = 0f;
        FindMatchClient();
        paused = matchClient == null || !matchClient.IsRunning();
        FaceAwayFromWalls();
    }

    public bool IsVisible()
    {
        return bodyRenderer != null && bodyRenderer.isVisible;
    }

    public void OnBodyVisible()
    {
        visible = true;
        if (matchClient != null)
            matchClient.AddVisibleEnemy(gameObject);
    }

    public void OnBodyHidden()
    {
        visible = false;
        if (matchClient != null)
            matchClient.RemoveVisibleEnemy(gameObject);
    }

    // An exhausted pool gives no minion: this release is skipped.
    public void SpawnMinion()
    {
        GameObject minion = ObjectPool.Spawn(PoolableType.Minion, transform.position, transform.rotation);
        if (minion == null)
            return;
        minion.SendMessage(GameNames.Messages.Activate, SendMessageOptions.RequireReceiver);
        minion.SendMessage(GameNames.Messages.IgnoreCollisionWith, collider, SendMessageOptions.RequireReceiver);
        if (wave != null)
            wave.AddExtra(minion);
    }

    void OnCollisionEnter(Collision collision)
    {
        if (collision.gameObject.tag != GameNames.Tags.Blocker)
            return;
        blocked = true;
        if (collider != null && collision.collider != null)
            Physics.IgnoreCollision(collider, collision.collider);
    }

    void OnCollisionExit(Collision collision)
    {
        if (collision.gameObject.tag == GameNames.Tags.Blocker)
            blocked = false;
    }

    // Turns the nest away from the walls within reach: the sum of the directions from each wall's
    // nearest point to the nest, flattened. With nothing but the nest itself around, it faces the
    // world's forward.
    public void FaceAwayFromWalls()
    {
        Vector3 position = transform.position;
        Collider[] around = Physics.OverlapSphere(position, WallSearchRadius);
        if (around.Length == 0)
            return;
        Vector3 away = Vector3.zero;
        foreach (Collider near in around)
        {
            if (near.gameObject.layer == GameNames.Layers.Walls)
                away += (position - near.ClosestPointOnBounds(position)).normalized;
        }
        away.y = 0f;
        transform.rotation = away == Vector3.zero ? Quaternion.identity : Quaternion.LookRotation(away);
    }
}
