using VemtaEngine;

// What the two wave runners share: the spawn areas and wave list from the scene, the running
// wave, and the pause between the end of one wave and the start of the next. A run starts with
// StartRun (the level's countdown calls it); each frame of the running match the next wave starts
// when its time has come and the running wave ticks.
public abstract class WaveRunner : MonoBehaviour
{
    public GameObject[] spawnPoints;
    public WaveSpec[] waves;
    public MatchClient matchClient;
    public EnemyWave currentWave;
    public int firstWave;
    public const float DefaultPause = 4f;
    public float pause = DefaultPause;
    public int waveIndex;
    public float nextWaveTime;
    public bool waitingForNext;

    protected virtual void Awake()
    {
        // An endless pause would never start the next wave, and the level would never end.
        pause = SceneRules.WaveRunnerPause.Checked(pause, DefaultPause);
        firstWave = SceneRules.WaveRunnerFirstWave.Checked(firstWave, 0);
        for (int i = 0; waves != null && i < waves.Length; ++i)
        {
            if (waves[i] != null)
                waves[i].bossFlag = SceneRules.WaveSpecBossFlag.Checked(waves[i].bossFlag, WaveSpec.NoBoss);
        }
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
    }

    protected virtual void Update()
    {
        // While the match is paused or not yet running, nothing comes due: the next wave and the
        // running wave's spawns wait as long as the pause lasts.
        if (matchClient != null && !matchClient.IsRunning())
        {
            nextWaveTime += Time.deltaTime;
            if (currentWave != null)
                currentWave.Delay(Time.deltaTime);
            return;
        }
        if (waitingForNext && nextWaveTime < Time.time)
        {
            waitingForNext = false;
            NextWave();
        }
        if (currentWave != null)
            currentWave.Tick();
    }

    // A run needs somewhere to place enemies; without it nothing starts.
    protected bool CanRun()
    {
        if (spawnPoints != null && System.Array.Exists(spawnPoints, point => point != null))
            return true;
        Debug.LogError(GameNames.Logs.WaveNoSpawnPoints + name);
        return false;
    }

    protected MatchController Match()
    {
        return matchClient != null ? matchClient.GetController() : null;
    }

    protected void ScheduleFirstWave()
    {
        MatchController match = Match();
        if (match != null)
            match.AnnounceLevelStart();
        if (firstWave < 0)
        {
            Debug.LogWarning(GameNames.Logs.WaveFirstNegative + name);
            firstWave = 0;
        }
        waveIndex = firstWave - 1;
        nextWaveTime = Time.time + pause;
        waitingForNext = true;
    }

    // The wave-cleared jingle, the same in both runners.
    protected static void PlayJingle()
    {
        SoundChannels.PlayPooled(Resources.Load(GameNames.Sounds.WaveCleared) as AudioClip);
    }

    public abstract void StartRun();
    public abstract void WaveEnded();
    protected abstract void NextWave();
}
