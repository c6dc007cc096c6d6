using System.Collections;
using System.Collections.Generic;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;

// Keeps the points of the last path its object's seeker delivered.
class LevelPathInbox : MonoBehaviour
{
    public Vector3[] points;

    public void OnPathComplete(Vector3[] delivered)
    {
        points = delivered;
    }
}

// Each level of the game data loaded by its name, as the match set-up loads it: the named objects
// the match screens and the level's behaviours look up are there with their components, the
// level posts that it is ready, and nothing logs an error while it starts and runs for a while
// (the runner fails a test on any error or exception it logs). The first level stays up long
// enough for the scenario's frame check.
class LevelsScenarioTests : IEventListener
{
    const int LevelEventKey = 4;
    const int PieceEventKey = 2;
    const int ItemKindKey = 1;
    const float WalkSpeed = 8f;
    const int HeldFrames = 5;
    const float Arrived = 0.1f;
    const int WalkFrames = 400;
    const float SightHeight = 1f;
    const int FirstLevelFrames = 130;
    const int LevelFrames = 45;
    const string RunnerObject = "TestRunner";

    // The levels the content holds so far, in the order they are played.
    static readonly int[] BuiltLevels = { 1, 2, 3, 4, 5, 6 };

    readonly List<string> m_Heard = new List<string>();

    public void OnEvent(int eventIndex)
    {
        m_Heard.Add(EventBus.events[eventIndex].name);
    }

    static void ExpectComponent(string objectName, System.Type type)
    {
        GameObject found = GameObject.Find(objectName);
        Assert.IsTrue(found != null && found.GetComponent(type) != null, objectName + " has a " + type.Name);
    }

    static readonly string[,] Avatars =
    {
        { GameNames.Prefabs.Avatar0, GameNames.Objects.AvatarAnchorColour0 },
        { GameNames.Prefabs.Avatar1, GameNames.Objects.AvatarAnchorColour1 },
        { GameNames.Prefabs.Avatar2, GameNames.Objects.AvatarAnchorColour2 },
        { GameNames.Prefabs.Avatar2Legacy, GameNames.Objects.AvatarAnchorColour2 },
        { GameNames.Prefabs.Avatar3, GameNames.Objects.AvatarAnchorColour3 },
    };

    // Each avatar placed on its seat's anchor: its parts find their bones, muzzle and flashes, and
    // it stands there a while without an error.
    IEnumerator SeatEveryAvatar()
    {
        List<GameObject> seated = new List<GameObject>();
        for (int i = 0; i < Avatars.GetLength(0); ++i)
        {
            GameObject prefab = Resources.Load(Avatars[i, 0]) as GameObject;
            Assert.IsTrue(prefab != null, Avatars[i, 0] + " loads");
            Transform anchor = GameObject.Find(Avatars[i, 1]).transform;
            GameObject avatar = (GameObject)Object.Instantiate(prefab, anchor.position, anchor.rotation);
            // Prefabs are saved dormant, since an asset's objects are live once it loads; a copy
            // comes in awake, with its whole hierarchy.
            Assert.IsTrue(avatar.active, Avatars[i, 0] + " comes in active");
            seated.Add(avatar);
        }
        for (int frame = 0; frame < LevelFrames; ++frame)
            yield return 0;
        for (int i = 0; i < seated.Count; ++i)
        {
            WeaponBase weapon = seated[i].GetComponent<WeaponBase>();
            Assert.IsTrue(weapon != null && weapon.mainMuzzle != null, Avatars[i, 0] + ": the weapon found its muzzle");
            Assert.IsTrue(weapon.model.active && weapon.mainMuzzle.gameObject.active, Avatars[i, 0] + ": its model is shown");
            Assert.IsTrue(weapon.flashObjects[0] != null && !weapon.flashObjects[0].active,
                          Avatars[i, 0] + ": the flashes are found and hidden");
            Assert.IsTrue(seated[i].GetComponent<HeadingFollower>() != null && seated[i].GetComponent<AimLine>() != null,
                          Avatars[i, 0] + ": it moves and aims");
            Assert.AreEqual(1, seated[i].GetComponent<AvatarTally>().tally, Avatars[i, 0] + ": its tally");
            // Keys and specials are picked up into the bag; wave triggers credit their bonus through the counter.
            ItemBag bag = seated[i].GetComponent<ItemBag>();
            Assert.IsTrue(bag != null && bag.counts.Length == System.Enum.GetValues(typeof(ItemKind)).Length,
                          Avatars[i, 0] + ": it carries an item bag with a count per item kind");
            Assert.IsTrue(seated[i].GetComponent<BonusCounter>() != null, Avatars[i, 0] + ": it carries a bonus counter");
            Assert.IsTrue(seated[i].CompareTag(GameNames.Tags.Player), Avatars[i, 0] + ": tagged as a player");
        }
        Debug.Log("Avatars seated: " + seated.Count);
    }

    static readonly string[] Effects =
    {
        GameNames.Prefabs.ArrivalEffect, GameNames.Prefabs.BonusEffect, GameNames.Prefabs.DeathEffectA,
        GameNames.Prefabs.DeathEffectB, GameNames.Prefabs.DeathEffectC, GameNames.Prefabs.DeathEffectD,
        GameNames.Prefabs.HitEffectA, GameNames.Prefabs.HitEffectB, GameNames.Prefabs.PickupTaken,
        GameNames.Prefabs.ReviveEffect, GameNames.Prefabs.ScoreTaken, GameNames.Prefabs.ScreenEffect,
        GameNames.Prefabs.Vanish,
    };

    // The behaviours place an effect and forget it: each shows and then removes itself.
    IEnumerator ShowEveryEffect()
    {
        List<GameObject> shown = new List<GameObject>();
        foreach (string path in Effects)
        {
            GameObject prefab = Resources.Load(path) as GameObject;
            Assert.IsTrue(prefab != null, path + " loads");
            GameObject effect = (GameObject)Object.Instantiate(prefab, Vector3.zero, Quaternion.identity);
            Assert.IsTrue(effect.active && effect.GetComponent<Renderer>() != null, path + " shows");
            shown.Add(effect);
        }
        for (int frame = 0; frame < LevelFrames; ++frame)
            yield return 0;
        for (int i = 0; i < shown.Count; ++i)
            Assert.IsTrue(shown[i] == null, Effects[i] + " removed itself");
    }

    const int NestLevel = 3;
    const int VaultLevel = 4;
    const int EndlessLevel = 5;
    const int BossLevel = 6;

    static T Piece<T>(string label) where T : Component
    {
        GameObject found = GameObject.Find(label);
        Assert.IsTrue(found != null && found.GetComponent<T>() != null, label + " has a " + typeof(T).Name);
        return found.GetComponent<T>();
    }

    static GameObject SeatAvatar(string anchorName)
    {
        Transform anchor = GameObject.Find(anchorName).transform;
        GameObject prefab = Resources.Load(GameNames.Prefabs.Avatar0) as GameObject;
        return (GameObject)Object.Instantiate(prefab, anchor.position, anchor.rotation);
    }

    // The avatar walked by its character controller, as the stick moves it, until it stands at
    // the target or something holds it back; the bus delivers what the walk sent.
    static IEnumerator Walk(CharacterController body, Vector3 target)
    {
        int held = 0;
        for (int frame = 0; frame < WalkFrames && held < HeldFrames; ++frame)
        {
            Vector3 from = body.transform.position;
            Vector3 to = target - from;
            to.y = 0f;
            if (to.magnitude < Arrived)
                break;
            float step = WalkSpeed * Time.deltaTime;
            body.Move(to.magnitude > step ? to.normalized * step : to);
            yield return 0;
            EventBus.Update();
            held = (body.transform.position - from).magnitude < 0.001f ? held + 1 : 0;
        }
        for (int settle = 0; settle < 3; ++settle)
        {
            yield return 0;
            EventBus.Update();
        }
    }

    // The vault of the causeway: a player walking up to it lights its lamps; without a key the
    // gate holds and says it is locked, and its door stops the player; the key lying in the open
    // is taken into the bag; with it the gate opens (spending the key) and its door goes; the
    // plate inside is pressed while the player stands on it, which mends the team, and released
    // once the player steps off.
    IEnumerator OpenTheVault()
    {
        GameObject avatar = SeatAvatar(GameNames.Objects.AvatarAnchorSingle);
        // The key goes into the avatar's own bag.
        ItemBag bag = avatar.GetComponent<ItemBag>();
        Assert.IsTrue(bag != null, "the avatar carries an item bag");
        CharacterController body = avatar.GetComponent<CharacterController>();
        // The match the plate's mending reaches: this one player, hurt.
        var match = new MatchController(null, null);
        match.players.Add(avatar);
        match.playerCount = 1;
        MatchClient.Find().controller = match;
        Health health = avatar.GetComponent<Health>();
        TriggerZone approach = Piece<TriggerZone>("Vault Approach");
        ToggleTargets lamps = Piece<ToggleTargets>("Vault Lamps");
        KeyGate gate = Piece<KeyGate>("Vault Gate");
        PressurePlate plate = Piece<PressurePlate>("Vault Plate");
        Pickup key = Piece<Pickup>("Vault Key");
        // Raycasts meet triggers: the pieces' volumes lie below the eye height at which weapons
        // and enemies look for each other, so they hide nobody.
        foreach (Component piece in new Component[] { approach, gate, plate, key })
        {
            Vector3 eye = new Vector3(piece.transform.position.x - 2f, SightHeight, piece.transform.position.z);
            foreach (RaycastHit hit in Physics.RaycastAll(eye, Vector3.right, 4f, Physics.kDefaultRaycastLayers))
                Assert.IsFalse(hit.collider.isTrigger, piece.name + ": a trigger at eye height, " + hit.collider.name);
        }
        Vector3 gateFront = gate.transform.position + new Vector3(0f, 0f, -2f);
        Vector3 beyondGate = gate.transform.position + new Vector3(0f, 0f, 1f);
        Assert.IsFalse(lamps.targets[0].active || lamps.targets[1].active, "the vault's lamps start dark");

        m_Heard.Clear();
        IEnumerator walk = Walk(body, gateFront);
        while (walk.MoveNext())
            yield return walk.Current;
        Assert.IsTrue(lamps.targets[0].active && lamps.targets[1].active, "the approach lit the vault's lamps");
        walk = Walk(body, beyondGate);
        while (walk.MoveNext())
            yield return walk.Current;
        Assert.IsTrue(gate != null, "without a key the gate holds");
        Assert.IsTrue(m_Heard.Contains(GameNames.Events.GateLocked), "the gate says it is locked");
        Assert.IsTrue(body.transform.position.z < gate.transform.position.z - 0.3f, "the closed door stops the player");

        walk = Walk(body, key.transform.position);
        while (walk.MoveNext())
            yield return walk.Current;
        Assert.IsTrue(key == null, "the key is taken from the floor");
        Assert.AreEqual(1, bag.GetCount(ItemKindKey), "the key is in the bag");
        Assert.IsTrue(m_Heard.Contains(GameNames.Events.KeyCollected), "taking the key is told");

        walk = Walk(body, gateFront);
        while (walk.MoveNext())
            yield return walk.Current;
        walk = Walk(body, beyondGate);
        while (walk.MoveNext())
            yield return walk.Current;
        Assert.IsTrue(gate == null, "the key opened the gate");
        Assert.AreEqual(0, bag.GetCount(ItemKindKey), "opening it spent the key");
        // The graph learnt that the door went: enemies find their way in through the gap.
        PathSeeker chaser = (Resources.Load(ObjectPool.prefabPaths[PoolableType.Enemy0]) as GameObject).GetComponent<PathSeeker>();
        IEnumerator inside = ExpectPath("into the opened vault", chaser, new Vector3(-8f, 0f, -5f),
                                        new Vector3(10f, 0f, 6.5f), p => p.x > 8.6f && p.x < 10.4f && Mathf.Abs(p.z - 4f) < 0.6f);
        while (inside.MoveNext())
            yield return inside.Current;

        Assert.IsFalse(plate.pressed, "nobody stands on the plate yet");
        health.health = health.maxHealth / 4;
        walk = Walk(body, plate.transform.position);
        while (walk.MoveNext())
            yield return walk.Current;
        Assert.IsTrue(plate.pressed, "the player on the plate presses it");
        Assert.AreEqual(health.maxHealth, health.health, "the pressed plate mended the player");
        walk = Walk(body, beyondGate + new Vector3(0f, 0f, -3f));
        while (walk.MoveNext())
            yield return walk.Current;
        Assert.IsFalse(plate.pressed, "stepping off releases the plate");
        Debug.Log("Vault opened: lamps lit, key taken, gate opened, plate pressed (mending the team) and released");
        Object.Destroy(avatar);
    }

    const int WaveFrames = 600;

    // The sandbar's endless run with a running match of one player, on the level's own templates:
    // the first wave spawns one template's enemies at the level's spawn areas; once they are gone
    // the next wave follows after the pause, each of a template's counts 3 % larger, rounded up.
    IEnumerator RunEndlessWaves()
    {
        EndlessWaves runner = Piece<EndlessWaves>(GameNames.Objects.WaveRunner);
        Assert.IsTrue(runner.waves.Length > 0 && runner.spawnPoints.Length > 0, "the runner has templates and spawn areas");
        var match = new MatchController(null, null);
        match.players.Add(SeatAvatar(GameNames.Objects.AvatarAnchorSingle));
        match.playerCount = 1;
        match.running = true;
        MatchClient.Find().controller = match;
        runner.pause = 1f;
        runner.StartRun();
        // The wave keeps at most half its enemies alive at once (plus the one that tips it over):
        // each is taken down as it comes, as the players would, until the wave is cleared.
        EnemyWave first = null;
        int spawnedOutside = 0;
        for (int frame = 0; frame < WaveFrames && (first == null || !first.ended); ++frame)
        {
            yield return 0;
            if (runner.currentWave == null)
                continue;
            first = runner.currentWave;
            foreach (GameObject enemy in first.alive.ToArray())
                spawnedOutside += InsideSpawnArea(runner, enemy.transform.position) ? 0 : 1;
            TakeDown(first);
        }
        Assert.IsTrue(first != null && first.ended, "the first wave was cleared");
        Assert.AreEqual(0, first.waveIndex, "the first wave's number");
        Assert.IsTrue(TemplateGrown(runner.waves, first, 1f), "the first wave brought one template's enemies");
        Assert.AreEqual(first.total, first.spawned, "the first wave spawned all its enemies");
        Assert.AreEqual(0, spawnedOutside, "every enemy came in a spawn area");
        Assert.IsTrue(runner.currentWave == null && runner.waitingForNext, "the cleared wave waits for the next");
        for (int frame = 0; frame < WaveFrames && runner.currentWave == null; ++frame)
            yield return 0;
        EnemyWave next = runner.currentWave;
        Assert.IsTrue(next != null && next.waveIndex == 1, "the next wave started after the pause");
        Assert.IsTrue(TemplateGrown(runner.waves, next, 1.03f), "the next wave is a template 3 % larger, rounded up");
        Debug.Log("Endless waves: wave 1 brought " + first.spawned + " enemies, wave 2 brings " + next.total);
        match.running = false;
    }

    // The wave's enemies and the minions its nests released, taken down: a nest by its own down
    // path (it leaves the wave and the match and goes back to its pool), the others out of the wave.
    static void TakeDown(EnemyWave wave)
    {
        foreach (GameObject enemy in wave.alive.ToArray())
        {
            MinionSpawner nest = enemy.GetComponent<MinionSpawner>();
            if (nest != null)
                nest.Destroyed();
            else
                wave.RemoveEnemy(enemy);
        }
        foreach (GameObject minion in wave.extras.ToArray())
            wave.RemoveEnemy(minion);
    }

    // Some template's six counts, each grown by g and rounded up, are the wave's counts.
    static bool TemplateGrown(WaveSpec[] templates, EnemyWave wave, float g)
    {
        foreach (WaveSpec t in templates)
        {
            if (wave.countA == Mathf.CeilToInt(g * t.countA) && wave.countB == Mathf.CeilToInt(g * t.countB) &&
                wave.countC == Mathf.CeilToInt(g * t.countC) && wave.countD == Mathf.CeilToInt(g * t.countD) &&
                wave.countE == Mathf.CeilToInt(g * t.countE) && wave.countF == Mathf.CeilToInt(g * t.countF))
                return true;
        }
        return false;
    }

    // A running one-player match of the orchard started at its first wave with a nest: the nest
    // comes from the nest pool in a spawn area, joins the match as the wave hides its touch part,
    // and releases minions from the minion pool into its wave, which then lasts while they live.
    IEnumerator GuardTheNests()
    {
        WaveSequence runner = Piece<WaveSequence>(GameNames.Objects.WaveRunner);
        int nestWave = System.Array.FindIndex(runner.waves, w => w.countD > 0);
        Assert.IsTrue(nestWave >= 0, "the orchard has a wave with nests");
        var match = new MatchController(null, null);
        match.players.Add(SeatAvatar(GameNames.Objects.AvatarAnchorSingle));
        match.playerCount = 1;
        match.running = true;
        MatchClient.Find().controller = match;
        runner.firstWave = nestWave;
        runner.pause = 1f;
        runner.StartRun();
        EnemyWave wave = null;
        MinionSpawner nest = null;
        for (int frame = 0; frame < WaveFrames && nest == null; ++frame)
        {
            yield return 0;
            wave = runner.currentWave;
            if (wave == null)
                continue;
            foreach (GameObject enemy in wave.alive)
            {
                if (enemy.GetComponent<MinionSpawner>() != null)
                    nest = enemy.GetComponent<MinionSpawner>();
            }
        }
        Assert.IsTrue(nest != null, "the wave spawned a nest");
        Assert.IsTrue(System.Array.IndexOf(ObjectPool.pools[PoolableType.MinionNest].objects, nest.gameObject) >= 0,
                      "the nest came from the nest pool");
        Assert.IsTrue(InsideSpawnArea(runner, nest.transform.position), "the nest came in a spawn area");
        Assert.IsTrue(nest.wave == wave, "the nest belongs to its wave");
        for (int frame = 0; frame < WaveFrames && wave.extras.Count == 0; ++frame)
            yield return 0;
        Assert.IsTrue(nest.active && !nest.paused, "the nest takes part in the running match");
        Assert.IsTrue(wave.extras.Count > 0, "the nest released a minion into its wave");
        GameObject minion = wave.extras[0];
        Assert.IsTrue(System.Array.IndexOf(ObjectPool.pools[PoolableType.Minion].objects, minion) >= 0,
                      "the minion came from the minion pool");
        Assert.IsTrue(minion.active, "the minion is out");
        Assert.IsTrue((minion.transform.position - nest.transform.position).magnitude < 2f, "the minion left from the nest");
        Debug.Log("Nest wave: the nest came and released " + wave.extras.Count + " minion(s)");
        match.running = false;
    }

    // A running one-player match of the citadel started at its last wave: the boss comes first,
    // alone, from the boss pool, and while it lives a batch of the wave's counts joins it (the
    // batches' interval shortened for the check).
    IEnumerator FaceTheBoss()
    {
        WaveSequence runner = Piece<WaveSequence>(GameNames.Objects.WaveRunner);
        int last = runner.waves.Length - 1;
        Assert.AreEqual(1, runner.waves[last].bossFlag, "the citadel ends with its boss");
        var match = new MatchController(null, null);
        match.players.Add(SeatAvatar(GameNames.Objects.AvatarAnchorSingle));
        match.playerCount = 1;
        match.running = true;
        MatchClient.Find().controller = match;
        runner.firstWave = last;
        runner.pause = 1f;
        runner.StartRun();
        BossWave wave = null;
        for (int frame = 0; frame < WaveFrames && wave == null; ++frame)
        {
            yield return 0;
            wave = runner.currentWave as BossWave;
        }
        Assert.IsTrue(wave != null, "the last wave is a boss wave");
        wave.reinforceInterval = 1f;
        for (int frame = 0; frame < WaveFrames && !wave.bossSpawned; ++frame)
            yield return 0;
        Assert.IsTrue(wave.boss != null && wave.spawned == 1, "the boss came alone");
        Assert.IsTrue(System.Array.IndexOf(ObjectPool.pools[PoolableType.Boss].objects, wave.boss) >= 0,
                      "the boss came from the boss pool");
        Assert.IsTrue(InsideSpawnArea(runner, wave.boss.transform.position), "the boss came in a spawn area");
        WaveSpec spec = runner.waves[last];
        int batch = spec.countA + spec.countB + spec.countC + spec.countD + spec.countE + spec.countF;
        Assert.IsTrue(batch > 0, "the boss wave has reinforcements");
        for (int frame = 0; frame < WaveFrames && wave.spawned < 1 + batch; ++frame)
            yield return 0;
        Assert.AreEqual(1 + batch, wave.spawned, "a batch of the wave's counts joined the boss");
        Debug.Log("Boss wave: the boss came, then a batch of " + batch);
        match.running = false;
    }

    static bool InsideSpawnArea(WaveRunner runner, Vector3 p)
    {
        foreach (GameObject area in runner.spawnPoints)
        {
            Vector3 c = area.transform.position;
            float half = 0.5f * Mathf.Min(area.transform.localScale.x, area.transform.localScale.z);
            if (Mathf.Abs(p.x - c.x) <= half + 0.01f && Mathf.Abs(p.z - c.z) <= half + 0.01f)
                return true;
        }
        return false;
    }

    static readonly PoolableType[] WalkingKinds =
    {
        PoolableType.Enemy0, PoolableType.Enemy1, PoolableType.Enemy2, PoolableType.Enemy3, PoolableType.Boss,
        PoolableType.Minion, PoolableType.Enemy18,
    };
    const int PathFrames = 120;

    // The level's path graph was scanned at its load, and a request made as each walking kind's
    // seeker makes it finds a way across the level; on the causeway, from the vault's east side
    // round its west wall, the vault being shut.
    IEnumerator FindAPathForEveryWalkingKind(int level, string scene)
    {
        PathfindingManager graph = PathfindingManager.active;
        Assert.IsTrue(graph != null && graph.nodes != null && PathfindingManager.totalNodeCount > 0,
                      scene + ": the path graph is built");
        bool vault = level == VaultLevel;
        Vector3 from = vault ? new Vector3(11f, 0f, 2.5f) : new Vector3(-10f, 0f, -6f);
        Vector3 to = vault ? new Vector3(5f, 0f, 7f) : new Vector3(10f, 0f, 6f);
        System.Predicate<Vector3> roundTheWest = p => p.x < 6.8f && p.z > 4f;
        foreach (PoolableType kind in WalkingKinds)
        {
            GameObject prefab = Resources.Load(ObjectPool.prefabPaths[kind]) as GameObject;
            PathSeeker own = prefab != null ? prefab.GetComponent<PathSeeker>() : null;
            Assert.IsTrue(own != null, scene + ": kind " + kind + " walks with a path seeker");
            IEnumerator path = ExpectPath(scene + ", kind " + kind, own, from, to, vault ? roundTheWest : null);
            while (path.MoveNext())
                yield return path.Current;
        }
        Debug.Log("Level " + level + " (" + scene + "): a path found for each of " + WalkingKinds.Length + " walking kinds");
    }

    // A request with the seeker settings of own delivers a path that ends at the goal and, when
    // via is given, passes a point it accepts.
    static IEnumerator ExpectPath(string what, PathSeeker own, Vector3 from, Vector3 to, System.Predicate<Vector3> via)
    {
        GameObject asker = new GameObject("Path asker");
        PathSeeker seeker = asker.AddComponent<PathSeeker>();
        seeker.maxSlope = own.maxSlope;
        seeker.slopeWeight = own.slopeWeight;
        seeker.stepMode = own.stepMode;
        seeker.grid = own.grid;
        seeker.failureMode = PathSeeker.FailWithCompletionMessage;
        LevelPathInbox inbox = asker.AddComponent<LevelPathInbox>();
        seeker.StartPath(from, to);
        for (int frame = 0; frame < PathFrames && inbox.points == null; ++frame)
            yield return 0;
        Vector3[] points = inbox.points;
        Object.Destroy(asker);
        Assert.IsTrue(points != null && points.Length >= 2, what + ": a path came");
        Vector3 end = points[points.Length - 1];
        Assert.IsTrue(Mathf.Abs(end.x - to.x) <= 1f && Mathf.Abs(end.z - to.z) <= 1f, what + ": it ends at the goal: " + end);
        if (via != null)
            Assert.IsTrue(System.Array.Exists(points, via), what + ": it goes the only way there is");
    }

    [Test]
    IEnumerator EveryLevelLoadsByNameWithItsNamedObjects()
    {
        // The runner lives in the first scene, which a level load would otherwise end.
        Object.DontDestroyOnLoad(GameObject.Find(RunnerObject));
        EventBus.Subscribe(this, LevelEventKey);
        EventBus.Subscribe(this, PieceEventKey);
        for (int i = 0; i < BuiltLevels.Length; ++i)
        {
            string scene = LevelTables.PrefsKey(BuiltLevels[i]);
            m_Heard.Clear();
            Application.LoadLevel(scene);
            int frames = i == 0 ? FirstLevelFrames : LevelFrames;
            for (int frame = 0; frame < frames; ++frame)
            {
                yield return 0;
                EventBus.Update();
            }
            Assert.AreEqual(scene, Application.loadedLevelName, "the level loaded by name");
            List<string> missing = new List<string>();
            foreach (string name in LevelObjectNames.All)
            {
                if (GameObject.Find(name) == null)
                    missing.Add(name);
            }
            Assert.AreEqual("", string.Join(", ", missing.ToArray()), scene + ": named objects missing");
            ExpectComponent(GameNames.Objects.CentralObject, typeof(MatchClient));
            ExpectComponent(GameNames.Objects.CentralObject, typeof(ProgressMeter));
            ExpectComponent(GameNames.Objects.CentralObject, typeof(DropDirector));
            ExpectComponent(GameNames.Objects.CentralObject, typeof(LevelReadyPoster));
            GameObject runner = GameObject.Find(GameNames.Objects.WaveRunner);
            Assert.IsTrue(runner.GetComponent<WaveSequence>() != null || runner.GetComponent<EndlessWaves>() != null,
                          scene + ": the wave runner runs waves");
            ExpectComponent(GameNames.Objects.GroupCameraObject, typeof(GroupCamera));
            ExpectComponent(GameNames.Objects.Lobby, typeof(LobbyDisplay));
            ExpectComponent(GameNames.Objects.LevelSetup, typeof(LevelSetup));
            ExpectComponent(GameNames.Objects.TableObject, typeof(NotifierTable));
            Assert.IsTrue(m_Heard.Contains(GameNames.Events.LevelReadyEvent), scene + " posts that it is ready");
            if (i == 0)
            {
                IEnumerator seated = SeatEveryAvatar();
                while (seated.MoveNext())
                    yield return seated.Current;
                IEnumerator shown = ShowEveryEffect();
                while (shown.MoveNext())
                    yield return shown.Current;
            }
            Debug.Log("Level " + BuiltLevels[i] + " (" + scene + ") loaded with its " + LevelObjectNames.All.Length +
                      " named objects");
            IEnumerator paths = FindAPathForEveryWalkingKind(BuiltLevels[i], scene);
            while (paths.MoveNext())
                yield return paths.Current;
            IEnumerator played = BuiltLevels[i] == NestLevel ? GuardTheNests()
                               : BuiltLevels[i] == VaultLevel ? OpenTheVault()
                               : BuiltLevels[i] == EndlessLevel ? RunEndlessWaves()
                               : BuiltLevels[i] == BossLevel ? FaceTheBoss() : null;
            while (played != null && played.MoveNext())
                yield return played.Current;
        }
        EventBus.Unsubscribe(this);

        // The peer demo scene, which no level leads to, loads by its name too and draws its panel.
        Application.LoadLevel(GameNames.Scenes.PeerDemo);
        for (int frame = 0; frame < LevelFrames; ++frame)
            yield return 0;
        Assert.AreEqual(GameNames.Scenes.PeerDemo, Application.loadedLevelName, "the peer demo loaded by name");
        Assert.IsTrue(GameObject.Find(GameNames.Objects.PeerDemoListener) != null, "the peer demo has its listener");
        Debug.Log("Peer demo (" + GameNames.Scenes.PeerDemo + ") loaded with its listener");
    }
}
