using System.Collections.Generic;
using VemtaEngine;

// The level's hub on its central object: level behaviours reach the match through it. It holds
// the running MatchController and forwards player and score requests to it, starts the object
// pool and the enemy director, keeps the level's registries, finds the point under the players'
// centre every frame, keeps the shared gauge and the team's hit points, and spawns the screen
// effects.
public class MatchClient : MonoBehaviour, IEventListener
{
    const int MatchEventKey = 5;
    const int FocusEventKey = 4;
    const int PlayerLimit = 4;
    const float EffectDepth = 5f;

    public Vector3[] groundAxes = new Vector3[2];
    public float[] reach = { 10f, 5f };
    public float[] reachSeen = { 10f, 5f };
    public MatchController controller;
    public List<SpawnStep> spawners = new List<SpawnStep>(2);
    public List<EnemyWave> waves = new List<EnemyWave>(2);
    public Dictionary<object, int> entityOf = new Dictionary<object, int>(100);
    public EnemyDirector director;
    public Vector3[] playerPositions = new Vector3[0];
    public Quaternion[] playerRotations = new Quaternion[0];
    public GroupCamera groupCamera;
    public HashSet<CameraFacer> facers = new HashSet<CameraFacer>();
    public List<GameObject> tracked = new List<GameObject>(10);
    public Camera viewCamera;
    public Camera effectCamera;
    public Quaternion screenRotation = Quaternion.identity;
    public float facerSpeed = 64f;
    public Vector3 stepVector = new Vector3(0f, 20f, 0f);
    public bool focusActive;
    public bool routeActive;
    public Vector3 focusPoint;
    public Vector3 facerEuler;
    public bool facersChanged;
    public bool flagA = true;
    public int gaugeMax = 100;
    public int gaugeValue = 50;
    public float gaugeFraction = 1f;
    public int currentWave = -1;
    public float effectDue;
    public bool effectPending;
    public Vector3 effectPosition;
    // The players' characters of this match, knocked out or not, as the match start reset them.
    public List<Health> team = new List<Health>(PlayerLimit);

    // The hub of the loaded level, or null.
    public static MatchClient Find()
    {
        GameObject central = GameObject.Find(GameNames.Objects.CentralObject);
        return central != null ? central.GetComponent<MatchClient>() : null;
    }

    static bool ServesMatch(MatchController match)
    {
        return match == null || !match.networked || Network.isServer;
    }

    void Start()
    {
        controller = ObjectPool.CurrentMatch();
        // Every match starts its own pools, a networked client's too: Init turns them off there,
        // where the last local level's pools would otherwise still be handed out.
        ObjectPool.Init();
        stepVector = stepVector * Time.fixedDeltaTime;
        EventBus.Subscribe(this, MatchEventKey);
        if (ServesMatch(controller))
        {
            var directorObject = new GameObject(GameNames.Objects.EnemyDirector);
            director = directorObject.AddComponent<EnemyDirector>();
            director.matchClient = this;
            GameAssert.Check(director != null);
        }
        spawners = new List<SpawnStep>(2);
        waves = new List<EnemyWave>(2);
        entityOf = new Dictionary<object, int>(100);
        facers = new HashSet<CameraFacer>();
        facerEuler = new Vector3(270f, 0f, 0f);
        tracked = new List<GameObject>(10);
        if (ScreenHost.LegacyOs)
            AdaptToLegacyOs();
        if (ScreenHost.LowDetail)
        {
            SwapLowEndTextures(GameObject.Find(GameNames.Objects.LevelStatic));
            SwapLowEndTextures(GameObject.Find(GameNames.Objects.LevelDetail));
        }
        GameObject effectObject = GameObject.Find(GameNames.Objects.EffectCamera);
        effectCamera = effectObject != null ? effectObject.GetComponent<Camera>() : null;
        GameAssert.Check(effectCamera != null);
    }

    // The old system generation draws the level without lightmaps and shows the objects that
    // stand in for them.
    static void AdaptToLegacyOs()
    {
        foreach (string name in new[] { GameNames.Objects.LevelStatic, GameNames.Objects.LevelDetail })
        {
            GameObject level = GameObject.Find(name);
            if (level == null)
                continue;
            foreach (Renderer shown in level.GetComponentsInChildren<Renderer>())
                shown.lightmapIndex = -1;
        }
        GameObject extras = GameObject.Find(GameNames.Objects.LegacyExtras);
        if (extras == null)
            return;
        extras.SetActiveRecursively(true);
        foreach (Transform child in extras.transform)
            child.gameObject.active = true;
    }

    static readonly string[,] LowEndTextures =
    {
        { GameNames.Materials.LowEndSwapA, GameNames.Textures.LowEndSwapA },
        { GameNames.Materials.LowEndSwapB, GameNames.Textures.LowEndSwapB },
        { GameNames.Materials.LowEndSwapC, GameNames.Textures.LowEndSwapC },
    };

    // Smaller textures for the level's materials on a low-end device; a path that is not a
    // texture leaves the material as it is.
    static void SwapLowEndTextures(GameObject level)
    {
        if (level == null)
            return;
        foreach (Renderer shown in level.GetComponentsInChildren<Renderer>())
        {
            Material material = shown.sharedMaterial;
            if (material == null)
                continue;
            for (int i = 0; i < LowEndTextures.GetLength(0); ++i)
            {
                if (material.name != LowEndTextures[i, 0])
                    continue;
                Texture texture = Resources.Load(LowEndTextures[i, 1]) as Texture;
                if (texture != null)
                    material.primaryTexture = texture;
            }
        }
    }

    void Update()
    {
        UpdateFocus();
        TurnFacers();
        facersChanged = false;
        UpdateArrivalEffect();
    }

    public void UpdateFocus()
    {
        if (controller == null || viewCamera == null)
            return;
        int n = controller.players.Count;
        playerPositions = new Vector3[n];
        playerRotations = new Quaternion[n];
        float minX = float.PositiveInfinity, minY = float.PositiveInfinity;
        float maxX = float.NegativeInfinity, maxY = float.NegativeInfinity;
        for (int i = 0; i < n; ++i)
        {
            GameObject player = GetPlayerAt(i);
            if (player == null)
            {
                playerPositions = new Vector3[0];
                return;
            }
            playerPositions[i] = player.transform.position;
            playerRotations[i] = player.transform.rotation;
            Vector3 screen = viewCamera.WorldToScreenPoint(playerPositions[i]);
            minX = Mathf.Min(minX, screen.x);
            maxX = Mathf.Max(maxX, screen.x);
            minY = Mathf.Min(minY, screen.y);
            maxY = Mathf.Max(maxY, screen.y);
        }
        var centre = new Vector3((maxX + minX) * 0.5f, (maxY + minY) * 0.5f, viewCamera.transform.position.y);
        if (!float.IsNaN(centre.x))
            focusPoint = viewCamera.ScreenToWorldPoint(centre);
    }

    void TurnFacers()
    {
        if (facers.Count == 0 || !IsRunning())
            return;
        facerEuler.y += facerSpeed * Time.deltaTime;
        foreach (CameraFacer facer in facers)
        {
            if (facersChanged)
                break;
            facer.SetEuler(facerEuler);
        }
    }

    void UpdateArrivalEffect()
    {
        if (!effectPending)
            return;
        if (!IsRunning())
        {
            effectDue += Time.deltaTime;
            return;
        }
        if (effectDue < Time.time)
        {
            var screenPoint = new Vector3(effectPosition.x + Screen.width * 0.5f, effectPosition.y + Screen.height * 0.5f, EffectDepth);
            InstantiateAtScreen(GameNames.Prefabs.ArrivalEffect, screenPoint);
            effectPending = false;
        }
    }

    void InstantiateAtScreen(string path, Vector3 screenPoint)
    {
        Object prefab = Resources.Load(path);
        if (prefab == null || effectCamera == null)
            return;
        Object.Instantiate(prefab, effectCamera.ScreenToWorldPoint(screenPoint), Quaternion.identity);
    }

    // The match's events under this key carry nothing for the level.
    public void OnEvent(int eventIndex)
    {
    }

    // The level ends with its scene: a subscription left behind would keep a dead client listening
    // and, one per match played, fill the bus.
    void OnDestroy()
    {
        EventBus.Unsubscribe(this);
        ObjectPool.ReportRefused();
    }

    public MatchController GetController()
    {
        return controller;
    }

    public EntityManager GetEntityManager()
    {
        return controller != null ? controller.entities : null;
    }

    public bool IsRunning()
    {
        return controller != null && controller.running;
    }

    public bool IsStopped()
    {
        return !IsRunning();
    }

    public int PlayerCount()
    {
        return controller != null ? controller.players.Count : 0;
    }

    public int MaxPlayers()
    {
        return PlayerLimit;
    }

    public GameObject GetPlayerAt(int i)
    {
        return controller != null ? controller.GetPlayer(i) : null;
    }

    public int GetSlotField(int i)
    {
        return controller != null ? controller.GetSlotField(i) : 0;
    }

    public void RecordPlayerEvent(int eventNumber, GameObject player)
    {
        if (controller != null)
            controller.PlayerEvent(eventNumber, player);
    }

    public void MarkPlayerDone(GameObject player, int value)
    {
        if (controller != null)
            controller.MarkPlayerDone(player, value);
    }

    public void ForwardToSlot(GameObject player, int value)
    {
        if (controller != null)
            controller.ForwardToSlot(player, value);
    }

    public void AddToSlot(GameObject player, int value)
    {
        if (controller != null)
            controller.AddToSlot(player, value);
    }

    public void SetSlotTarget(GameObject player, object target)
    {
        if (controller != null)
            controller.SetSlotTarget(player, target);
    }

    public void ClearSlotFlag(int slot)
    {
        if (controller != null)
            controller.ClearSlotFlag(slot);
    }

    public void SetSlotFlag(int slot)
    {
        if (controller != null)
            controller.SetSlotFlag(slot);
    }

    public void NotifyController(object value)
    {
        if (controller != null)
            controller.NotifyController(value);
    }

    public void NotifyObject(GameObject value)
    {
        if (controller != null)
            controller.NotifyObject(value);
    }

    public void RefreshController()
    {
        if (controller != null)
            controller.Refresh();
    }

    public void PlayerGone(GameObject player)
    {
        for (int i = 0; tracked != null && i < tracked.Count; ++i)
        {
            if (tracked[i] != null)
                tracked[i].SendMessage(GameNames.Messages.RemovePlayer, player, SendMessageOptions.DontRequireReceiver);
        }
        if (controller != null)
            controller.RemovePlayer(player);
    }

    public void Track(GameObject watcher)
    {
        tracked.Add(watcher);
    }

    public void Untrack(GameObject watcher)
    {
        tracked.Remove(watcher);
    }

    public void RegisterEnemy(GameObject enemy)
    {
        if (director == null)
            return;
        director.AddEnemy(enemy);
        if (controller != null)
            controller.liveEnemies += 1;
    }

    // Only an enemy the director had registered counts down the live enemies: an enemy that
    // leaves twice, or was never registered, would otherwise lower the count below the truth.
    public void UnregisterEnemy(GameObject enemy)
    {
        if (director == null || !director.RemoveEnemy(enemy))
            return;
        for (int i = 0; i < spawners.Count; ++i)
        {
            if (spawners[i] != null && spawners[i].OnChildGone(enemy))
                break;
        }
        for (int i = 0; i < waves.Count; ++i)
        {
            if (waves[i] != null && waves[i].RemoveEnemy(enemy))
                break;
        }
        if (controller != null)
            controller.liveEnemies -= 1;
    }

    public bool CanSpawnEnemy()
    {
        int live = controller != null ? controller.liveEnemies : 0;
        return live < ScreenHost.ObjectBudget;
    }

    public void AddVisibleEnemy(GameObject enemy)
    {
        if (director != null)
            director.AddVisible(enemy);
    }

    public void RemoveVisibleEnemy(GameObject enemy)
    {
        if (director != null)
            director.RemoveVisible(enemy);
    }

    public List<GameObject> VisibleEnemies()
    {
        return director != null ? director.Visible() : null;
    }

    public void RegisterSpawner(SpawnStep spawner)
    {
        spawners.Add(spawner);
    }

    public void UnregisterSpawner(SpawnStep spawner)
    {
        spawners.Remove(spawner);
    }

    public void RegisterWave(EnemyWave wave)
    {
        waves.Add(wave);
        currentWave = wave.waveIndex;
    }

    public void UnregisterWave(EnemyWave wave)
    {
        waves.Remove(wave);
    }

    public int CurrentWave()
    {
        return waves.Count == 0 && currentWave == -1 ? -1 : currentWave;
    }

    SlotAllocator Markers()
    {
        return controller != null ? controller.notifiers : null;
    }

    public int AllocateMarker()
    {
        SlotAllocator markers = Markers();
        return markers != null ? markers.AllocateEmpty() : -1;
    }

    public int AllocateMarkerAt(int value)
    {
        SlotAllocator markers = Markers();
        return markers != null ? markers.Allocate(value) : -1;
    }

    public void FreeMarker(int slot)
    {
        SlotAllocator markers = Markers();
        if (markers != null)
            markers.Free(slot);
    }

    public void ReleaseMarker(int slot)
    {
        SlotAllocator markers = Markers();
        if (markers != null)
            markers.Release(slot);
    }

    public void RegisterEntity(object owner, int entity)
    {
        entityOf[owner] = entity;
    }

    public void ShowEntityOf(object owner)
    {
        SetEntityShown(owner, true);
    }

    public void HideEntityOf(object owner)
    {
        SetEntityShown(owner, false);
    }

    // Shows or hides what the entity draws: its sprites (with their children) and its game object.
    // The record's in-use flag is the entity store's own and stays as it is.
    void SetEntityShown(object owner, bool shown)
    {
        int entity;
        if (owner == null || !entityOf.TryGetValue(owner, out entity))
            return;
        EntityManager entities = GetEntityManager();
        if (entities == null || entities.entities == null || entity < 0 || entity >= entities.entities.Length)
            return;
        FEntity record = entities.entities[entity];
        if (!record.active || !record.hasVisual)
            return;
        FVisual visual = record.visual;
        for (int k = 0; visual.sprites != null && k < visual.spriteCount && k < visual.sprites.Length; ++k)
        {
            if (visual.sprites[k].batch != null)
                visual.sprites[k].batch.SetVisible(visual.sprites[k].spriteIndex, shown, true);
        }
        if (visual.gameObject != null)
            visual.gameObject.SetActiveRecursively(shown);
        Debug.Log((shown ? GameNames.Logs.EntityShown : GameNames.Logs.EntityHidden) + entity);
    }

    public void AddFacer(CameraFacer facer)
    {
        facers.Add(facer);
        facersChanged = true;
    }

    public void RemoveFacer(CameraFacer facer)
    {
        if (facer != null)
            facers.Remove(facer);
        facersChanged = true;
    }

    public int FacerCount()
    {
        return facers.Count;
    }

    public void SetGaugeMax(int max)
    {
        gaugeMax = max;
        UpdateGaugeFraction();
    }

    public void SetGauge(int value)
    {
        gaugeValue = value;
        UpdateGaugeFraction();
    }

    public void AddToGauge(int change)
    {
        gaugeValue += change;
        UpdateGaugeFraction();
    }

    // A zero maximum leaves the fraction as it was rather than making it infinite.
    void UpdateGaugeFraction()
    {
        if (gaugeMax != 0)
            gaugeFraction = (float)gaugeValue / gaugeMax;
    }

    public float GaugeFraction()
    {
        return gaugeFraction;
    }

    public void JoinTeam(Health member)
    {
        if (member != null && !team.Contains(member))
            team.Add(member);
    }

    // The team's hit points over its maximum, a knocked-out character counting as empty; a
    // character that left the match is no longer counted. -1 while the match has no team.
    public float TeamHealthFraction()
    {
        long have = 0;
        long most = 0;
        foreach (Health member in team)
        {
            if (member == null)
                continue;
            most += System.Math.Max(member.maxHealth, 0);
            if (member.IsAlive())
                have += Mathf.Clamp(member.health, 0, member.maxHealth);
        }
        return most > 0 ? (float)((double)have / most) : -1f;
    }

    public float CameraYaw()
    {
        return groupCamera != null ? groupCamera.Yaw() : 0f;
    }

    public Quaternion CameraRotation()
    {
        return groupCamera != null ? groupCamera.Rotation() : Quaternion.identity;
    }

    public Vector3 WorldToScreen(Vector3 point)
    {
        return viewCamera != null ? viewCamera.WorldToScreenPoint(point) : Vector3.zero;
    }

    public Vector3 ScreenToWorld(Vector3 point)
    {
        return viewCamera != null ? viewCamera.ScreenToWorldPoint(point) : Vector3.zero;
    }

    public Vector3 PlayerScreenAnchor(GameObject player)
    {
        Vector3 offset = controller != null ? controller.PlayerScreenOffset(player) : new Vector3(2000f, 0f, 0f);
        return new Vector3(offset.x + Screen.width * 0.5f, offset.y + Screen.height * 0.5f, EffectDepth);
    }

    public void SpawnScreenEffect(Vector3 screenPoint)
    {
        InstantiateAtScreen(GameNames.Prefabs.ScreenEffect, screenPoint);
    }

    public void ScheduleArrivalEffect(Vector3 offset, float delay)
    {
        effectPosition = offset;
        effectDue = Time.time + delay;
        effectPending = true;
    }

    public void FocusReleased()
    {
        focusActive = false;
        EventBus.Send(FocusEventKey, GameNames.Events.FocusReleased);
    }

    public Vector3 StepVector()
    {
        return stepVector;
    }
}
