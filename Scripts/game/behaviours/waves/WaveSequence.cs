using VemtaEngine;

// Plays the scene's wave list in order from firstWave, with a pause before each wave, and ends
// the run through the match client once the last wave is cleared.
public class WaveSequence : WaveRunner
{
    public override void StartRun()
    {
        if (!CanRun())
            return;
        MatchController match = Match();
        if (match != null)
            match.rounds = waves != null ? waves.Length : 0;
        ScheduleFirstWave();
    }

    protected override void NextWave()
    {
        currentWave = null;
        waveIndex += 1;
        if (waves == null || waveIndex >= waves.Length)
        {
            matchClient.RefreshController();
            return;
        }
        currentWave = CreateWave(waves[waveIndex]);
        currentWave.AttachToSequence(this, waveIndex);
        currentWave.Begin();
    }

    public static EnemyWave CreateWave(WaveSpec spec)
    {
        if (spec == null)
        {
            Debug.LogError(GameNames.Logs.WaveSpecMissing);
            spec = new WaveSpec();
        }
        EnemyWave wave = spec.bossFlag == 0 ? (EnemyWave)new StandardWave() : new BossWave();
        wave.countE = spec.countE;
        wave.countA = spec.countA;
        wave.countB = spec.countB;
        wave.countC = spec.countC;
        wave.countD = spec.countD;
        wave.countF = spec.countF;
        return wave;
    }

    // The last wave's end moves the run to its end on the next frame, without the jingle.
    public override void WaveEnded()
    {
        currentWave = null;
        MatchController match = Match();
        if (match != null)
            match.AnnounceRound(waveIndex);
        if (waves == null || waveIndex >= waves.Length - 1)
        {
            nextWaveTime = Time.time;
        }
        else
        {
            nextWaveTime = Time.time + pause;
            PlayJingle();
        }
        waitingForNext = true;
    }

    public void NotifyObjects(GameObject[] objects)
    {
        if (objects == null)
            return;
        foreach (GameObject notified in objects)
        {
            if (notified != null)
                notified.SendMessage(GameNames.Messages.Notify, SendMessageOptions.RequireReceiver);
        }
    }
}
