using System.Collections.Generic;
using VemtaEngine;

// One batch of enemies, made and ticked by a wave runner: the spec's six counts, scaled for the
// number of players, become a list of pending enemy types that spawn one a frame at free spots of
// the spawn areas away from the players, under the wave's and the match's alive caps. The wave
// keeps its own live enemies and the extras other enemies release, and tells its runner once
// every one of them is gone.
public class EnemyWave
{
    const int SpotAttempts = 30;
    const float FarFromFocus = 130f;
    const float SpotRadius = 0.9f;
    const float SpotHeight = 2f;
    // Enemies, players and walls (layers 12, 13 and 15) make a spot taken.
    const int SpotBlockers = 0xB000;
    const float FirstWaveExtraDelay = 3f;
    const int NestType = 4;
    const int ShouterType = 3;

    public GameObject[] spawnPoints;
    public List<GameObject> alive = new List<GameObject>();
    public List<GameObject> extras = new List<GameObject>();
    public WaveSequence sequenceRunner;
    public EndlessWaves endlessRunner;
    public List<int> pending = new List<int>();
    public AudioClip[] voiceA = new AudioClip[6];
    public AudioClip[] voiceB = new AudioClip[6];
    public MatchClient matchClient;
    public int countE;
    public int countA;
    public int countC;
    public int countB;
    public int countD;
    public int countF;
    public float aliveFactor = 0.5f;
    public int total;
    public int spawned;
    public int removed;
    public bool spawning;
    public float startDelay = 0.5f;
    public float nextSpawnTime;
    public int maxAlive = 10;
    public int waveIndex;
    public float nextVoiceTime;
    public bool useVoiceA;
    public bool ended;
    public bool spawnPointsMissing;

    static readonly string[] VoicePathsA =
    {
        GameNames.Sounds.WaveVoiceA1, GameNames.Sounds.WaveVoiceA2, GameNames.Sounds.WaveVoiceA3,
        GameNames.Sounds.WaveVoiceA4, GameNames.Sounds.WaveVoiceA5, GameNames.Sounds.WaveVoiceA6,
    };
    static readonly string[] VoicePathsB =
    {
        GameNames.Sounds.WaveVoiceB1, GameNames.Sounds.WaveVoiceB2, GameNames.Sounds.WaveVoiceB3,
        GameNames.Sounds.WaveVoiceB4, GameNames.Sounds.WaveVoiceB5, GameNames.Sounds.WaveVoiceB6,
    };

    public void SetSpawnPoints(GameObject[] points)
    {
        spawnPoints = points;
    }

    public virtual bool IsSpotFree(Vector3 p)
    {
        return !Physics.CheckCapsule(p, p + new Vector3(0f, SpotHeight, 0f), SpotRadius, SpotBlockers);
    }

    // The enemy spawned, or null when the pool had none of that type: the caller then keeps the
    // type pending, so that the wave neither loses the enemy nor waits on one that never came.
    public virtual GameObject SpawnEnemy(int type)
    {
        // An empty pool waits quietly for a release: the wave asks again next frame.
        if (!HasSpawnPoints() || PoolEmpty((PoolableType)type))
            return null;
        Vector3 candidate = Vector3.zero;
        bool free = false;
        int attempts = 0;
        while (attempts < SpotAttempts && !free)
        {
            attempts += 1;
            Transform point = PickSpawnPoint().transform;
            Vector3 p = point.position;
            Vector3 scale = point.localScale;
            float half = 0.5f * Mathf.Min(scale.x, scale.z);
            candidate = new Vector3(Random.Range(p.x - half, p.x + half), 0f, Random.Range(p.z - half, p.z + half));
            free = IsSpotFree(candidate);
        }
        // Without a free spot the enemy still comes, at the last place tried.
        if (attempts == SpotAttempts)
            Debug.Log(GameNames.Logs.WaveNoFreeSpot + candidate);
        Quaternion rotation = Quaternion.Euler(0f, Random.Range(0f, 360f), 0f);
        GameObject enemy = ObjectPool.Spawn((PoolableType)type, candidate, rotation);
        if (enemy == null)
            return null;
        if (endlessRunner != null)
            endlessRunner.AdjustEnemy(enemy, type);
        alive.Add(enemy);
        if (type == NestType)
            enemy.SendMessage(GameNames.Messages.SetWave, this, SendMessageOptions.RequireReceiver);
        TouchDeactivator deactivator = enemy.GetComponentInChildren<TouchDeactivator>();
        if (deactivator != null)
            deactivator.Hide();
        spawned += 1;
        if (type == ShouterType && voiceA.Length > 0 && Random.Range(0, 10) == 0)
            SoundChannels.PlayPooled(voiceA[Random.Range(0, voiceA.Length)]);
        return enemy;
    }

    static bool PoolEmpty(PoolableType type)
    {
        SinglePool pool;
        return ObjectPool.usePools && ObjectPool.pools != null && ObjectPool.pools.TryGetValue(type, out pool)
            && pool.available < 1;
    }

    // A spawn area is a point with a finite place and size: a non-finite one would place enemies
    // nowhere.
    static bool Usable(GameObject point)
    {
        if (point == null)
            return false;
        Transform t = point.transform;
        return NetworkStateBuffer.IsFinite(t.position) && NetworkStateBuffer.IsFinite(t.localScale);
    }

    // From a random start, the first spawn point far enough from the players' focus; the start
    // point itself when none is (or, when that entry is empty, the first point there is).
    GameObject PickSpawnPoint()
    {
        int n = spawnPoints.Length;
        int start = Random.Range(0, n);
        Vector3 focus = matchClient != null ? matchClient.focusPoint : Vector3.zero;
        for (int step = 0; step < n; ++step)
        {
            GameObject point = spawnPoints[(start + step) % n];
            if (Usable(point) && (point.transform.position - focus).magnitude > FarFromFocus)
                return point;
        }
        if (Usable(spawnPoints[start]))
            return spawnPoints[start];
        return System.Array.Find(spawnPoints, Usable);
    }

    public virtual void AddPending(int type, int count)
    {
        for (int i = 0; i < count; ++i)
            pending.Add(type);
    }

    public virtual void ScaleCountsForPlayers()
    {
        float factor = CountFactor(PlayerCount());
        countE = Scaled(countE, factor);
        countA = Scaled(countA, factor);
        countC = Scaled(countC, factor);
        countB = Scaled(countB, factor);
        countD = Scaled(countD, factor);
        countF = Scaled(countF, factor);
    }

    // The product is a 32-bit float before it is rounded up: 25 × 1.2 gives 30.000002, so 31.
    static int Scaled(int count, float factor)
    {
        float product = count * factor;
        return Mathf.CeilToInt(product);
    }

    public static float CountFactor(int players)
    {
        switch (players)
        {
            case 1: return 1f;
            case 2: return 1.2f;
            case 3: return 1.4f;
            case 4: return 1.5f;
        }
        GameAssert.Check(false);
        return 1f;
    }

    public static float AliveFactor(int players)
    {
        switch (players)
        {
            case 1: return 1f;
            case 2: return 1f;
            case 3: return 0.7f;
            case 4: return 0.6f;
        }
        GameAssert.Check(false);
        return 1f;
    }

    int PlayerCount()
    {
        MatchController match = matchClient != null ? matchClient.GetController() : null;
        return match != null ? match.playerCount : 0;
    }

    public virtual void Tick()
    {
        PlayVoice(voiceA, 4f, voiceB, 8f);
        if (!spawning || alive.Count > maxAlive || !CanSpawn() || nextSpawnTime >= Time.time)
            return;
        if (pending.Count == 0)
        {
            spawning = false;
            return;
        }
        SpawnRandomPending();
    }

    protected bool CanSpawn()
    {
        return matchClient == null || matchClient.CanSpawnEnemy();
    }

    protected void SpawnRandomPending()
    {
        int pick = Random.Range(0, pending.Count);
        if (SpawnEnemy(pending[pick]) != null)
            pending.RemoveAt(pick);
    }

    // Pushes the wave's coming spawns and voice clips back, for a pause of the match.
    public void Delay(float seconds)
    {
        nextSpawnTime += seconds;
        nextVoiceTime += seconds;
    }

    public virtual void Begin()
    {
        if (!HasSpawnPoints())
            return;
        if (matchClient != null)
            matchClient.RegisterWave(this);
        AddCountsToPending();
        spawning = true;
        nextSpawnTime = Time.time + startDelay + (waveIndex == 0 ? FirstWaveExtraDelay : 0f);
        if (total < 1)
        {
            End();
            return;
        }
        PlayVoice(voiceA, 4f, voiceB, 10f);
    }

    protected void AddCountsToPending()
    {
        AddPending(3, countE);
        AddPending(0, countA);
        AddPending(1, countC);
        AddPending(2, countB);
        AddPending(4, countD);
        AddPending(18, countF);
    }

    protected int CountSum()
    {
        return countE + countA + countC + countB + countD + countF;
    }

    // Without a spawn area no enemy can be placed: the wave does not start (and says so once).
    protected bool HasSpawnPoints()
    {
        if (spawnPoints != null && System.Array.Exists(spawnPoints, Usable))
            return true;
        if (!spawnPointsMissing)
            Debug.LogError(GameNames.Logs.WaveNoSpawnPoints + RunnerName());
        spawnPointsMissing = true;
        return false;
    }

    string RunnerName()
    {
        if (sequenceRunner != null)
            return sequenceRunner.name;
        return endlessRunner != null ? endlessRunner.name : "wave " + waveIndex;
    }

    // The voice list in use plays a random clip while the match runs, then waits a random time
    // of 1 s up to the list's longest pause.
    protected void PlayVoice(AudioClip[] listA, float longestA, AudioClip[] listB, float longestB)
    {
        AudioClip[] list = useVoiceA ? listA : listB;
        if (list == null || list.Length == 0 || nextVoiceTime >= Time.time)
            return;
        if (matchClient == null || !matchClient.IsRunning())
            return;
        SoundChannels.PlayPooled(list[Random.Range(0, list.Length)]);
        nextVoiceTime = Time.time + Random.Range(1f, useVoiceA ? longestA : longestB);
    }

    public virtual void SetUp(int index)
    {
        waveIndex = index;
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        ClampCounts();
        aliveFactor *= AliveFactor(PlayerCount());
        ScaleCountsForPlayers();
        total = CountSum();
        pending = new List<int>(total);
        float allowed = total * aliveFactor;
        maxAlive = Mathf.CeilToInt(allowed);
        alive = new List<GameObject>(total);
        extras = new List<GameObject>(Mathf.Max(0, ScreenHost.ObjectBudget));
        if (sequenceRunner != null)
            spawnPoints = sequenceRunner.spawnPoints;
        else if (endlessRunner != null)
            spawnPoints = endlessRunner.spawnPoints;
        voiceA = LoadClips(VoicePathsA);
        voiceB = LoadClips(VoicePathsB);
    }

    // A negative count in the scene's data means no enemies of that type; a count or a sum above
    // the caps is cut to them, so that a wrong number cannot exhaust the memory or stall the level.
    void ClampCounts()
    {
        countE = InRange(countE, "E");
        countA = InRange(countA, "A");
        countC = InRange(countC, "C");
        countB = InRange(countB, "B");
        countD = InRange(countD, "D");
        countF = InRange(countF, "F");
        int over = CountSum() - WaveSpec.MaxTotal;
        if (over <= 0)
            return;
        Debug.LogWarning(GameNames.Logs.WaveCountsCut + CountSum() + " > " + WaveSpec.MaxTotal + " in wave " + waveIndex);
        countF = CutBy(countF, ref over);
        countD = CutBy(countD, ref over);
        countB = CutBy(countB, ref over);
        countC = CutBy(countC, ref over);
        countA = CutBy(countA, ref over);
        countE = CutBy(countE, ref over);
    }

    int InRange(int count, string which)
    {
        if (count < 0)
        {
            Debug.LogWarning(GameNames.Logs.WaveNegativeCount + which + " = " + count + " in wave " + waveIndex);
            return 0;
        }
        if (count <= WaveSpec.MaxCount)
            return count;
        Debug.LogWarning(GameNames.Logs.WaveCountCut + which + " = " + count + " > " + WaveSpec.MaxCount + " in wave " + waveIndex);
        return WaveSpec.MaxCount;
    }

    static int CutBy(int count, ref int over)
    {
        int cut = Mathf.Min(count, over);
        over -= cut;
        return count - cut;
    }

    // The clips that load; a path without a clip leaves the list shorter.
    static AudioClip[] LoadClips(string[] paths)
    {
        var clips = new List<AudioClip>(paths.Length);
        foreach (string path in paths)
        {
            AudioClip clip = Resources.Load(path) as AudioClip;
            if (clip != null)
                clips.Add(clip);
        }
        return clips.ToArray();
    }

    public virtual void AttachToSequence(WaveSequence runner, int index)
    {
        sequenceRunner = runner;
        SetUp(index);
    }

    public virtual void AttachToEndless(EndlessWaves runner, int index)
    {
        endlessRunner = runner;
        SetUp(index);
    }

    public virtual bool RemoveEnemy(GameObject enemy)
    {
        if (alive.Remove(enemy))
        {
            removed += 1;
            CheckEnd();
            return true;
        }
        if (extras.Remove(enemy))
        {
            CheckEnd();
            return true;
        }
        return false;
    }

    public void AddExtra(GameObject enemy)
    {
        if (enemy != null)
            extras.Add(enemy);
    }

    void CheckEnd()
    {
        if (pending.Count == 0 && alive.Count == 0 && extras.Count == 0 && removed >= total)
            End();
    }

    // Once only: the runner hears of the end a single time even if removals keep arriving.
    protected void End()
    {
        if (ended)
            return;
        ended = true;
        spawning = false;
        if (matchClient != null)
            matchClient.UnregisterWave(this);
        if (sequenceRunner != null)
            sequenceRunner.WaveEnded();
        else if (endlessRunner != null)
            endlessRunner.WaveEnded();
    }
}

// A wave as the base spawns it.
public class StandardWave : EnemyWave
{
}

// A single boss first; while it lives, a batch of the wave's counts joins every 15 s.
public class BossWave : EnemyWave
{
    const int BossType = 12;

    public float reinforceInterval = 15f;
    public bool bossSpawned;
    public GameObject boss;

    public BossWave()
    {
        aliveFactor = 1f;
    }

    public override void Begin()
    {
        if (!HasSpawnPoints())
            return;
        total = 1;
        if (matchClient != null)
            matchClient.RegisterWave(this);
        AddPending(BossType, 1);
        nextSpawnTime = Time.time + startDelay;
        spawning = false;
    }

    public override void Tick()
    {
        PlayVoice(voiceB, 8f, voiceB, 8f);
        if (alive.Count > maxAlive || !CanSpawn())
            return;
        if (!bossSpawned && nextSpawnTime < Time.time)
        {
            int first = pending.Count > 0 ? pending[0] : BossType;
            boss = SpawnEnemy(first);
            if (boss == null)
                return;
            if (pending.Count > 0)
                pending.RemoveAt(0);
            nextSpawnTime = Time.time + reinforceInterval;
            bossSpawned = true;
            spawning = true;
        }
        else if (bossSpawned && nextSpawnTime < Time.time && BossAlive())
        {
            Debug.Log(GameNames.Logs.WaveReinforcements + waveIndex);
            AddCountsToPending();
            spawning = true;
            total += CountSum();
            nextSpawnTime = Time.time + reinforceInterval;
        }
        if (!spawning)
            return;
        if (pending.Count == 0)
            spawning = false;
        else
            SpawnRandomPending();
    }

    bool BossAlive()
    {
        return boss != null && alive.Contains(boss);
    }
}
