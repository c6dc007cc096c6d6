using VemtaEngine;

// Wave after wave from random templates of the scene's list, each larger than the last and its
// enemies stronger, until the match is left.
public class EndlessWaves : WaveRunner
{
    const int IntervalType = 1;
    const int RusherType = 2;
    const int ChaserType = 0;
    const int ShouterType = 3;

    public override void StartRun()
    {
        if (waves == null || waves.Length == 0)
        {
            Debug.LogError(GameNames.Logs.EndlessNoTemplates + name);
            return;
        }
        if (!CanRun())
            return;
        ScheduleFirstWave();
    }

    protected override void NextWave()
    {
        currentWave = null;
        waveIndex += 1;
        WaveSpec template = waves[Random.Range(0, waves.Length)];
        currentWave = CreateWave(template);
        currentWave.AttachToEndless(this, waveIndex);
        currentWave.Begin();
        MatchController match = Match();
        if (match != null)
            match.AnnounceWave(waveIndex);
    }

    // How much larger than its template wave w is: 3 % more per wave, at most ten times.
    public static float Growth(int w)
    {
        float g = 1f + 0.03f * w;
        return Mathf.Clamp(g, 1f, 10f);
    }

    // A standard wave whatever the template's boss flag.
    public EnemyWave CreateWave(WaveSpec template)
    {
        if (template == null)
        {
            Debug.LogError(GameNames.Logs.WaveSpecMissing);
            template = new WaveSpec();
        }
        float g = Growth(waveIndex);
        var wave = new StandardWave();
        wave.countA = Grown(template.countA, g);
        wave.countB = Grown(template.countB, g);
        wave.countC = Grown(template.countC, g);
        wave.countD = Grown(template.countD, g);
        wave.countE = Grown(template.countE, g);
        wave.countF = Grown(template.countF, g);
        return wave;
    }

    static int Grown(int count, float g)
    {
        float product = g * count;
        return Mathf.CeilToInt(product);
    }

    public override void WaveEnded()
    {
        currentWave = null;
        MatchController match = Match();
        // The survival level counts waves, not rounds: a cleared wave is a record to keep.
        if (match != null)
            match.RecordWave(waveIndex);
        nextWaveTime = Time.time + pause;
        PlayJingle();
        waitingForNext = true;
    }

    // Later waves' enemies attack more often and harder, move faster and carry more health.
    public void AdjustEnemy(GameObject enemy, int type)
    {
        int w = waveIndex;
        float speed = Mathf.Clamp(1f + 0.035f * w, 1f, 1.525f);
        switch (type)
        {
            case IntervalType:
                Send(enemy, GameNames.Messages.SetInterval, Mathf.Clamp(2f - 0.1f * (w + 1), 0.1f, 2f));
                Send(enemy, GameNames.Messages.ScaleDamage, Mathf.Clamp(1f + 0.37f * w, 1f, 3f));
                break;
            case RusherType:
                Send(enemy, GameNames.Messages.ScaleSpeed, speed);
                Send(enemy, GameNames.Messages.AddMaximum, Mathf.Clamp(2 * w, 0, 100));
                break;
            case ChaserType:
                Send(enemy, GameNames.Messages.ScaleDamage, Mathf.Clamp(1f + 0.08f * w, 1f, 10f));
                Send(enemy, GameNames.Messages.ScaleSpeed, speed);
                break;
            case ShouterType:
                Send(enemy, GameNames.Messages.AddMaximum, Mathf.Clamp(6 * w, 0, 300));
                Send(enemy, GameNames.Messages.ScaleSpeed, speed);
                break;
        }
    }

    static void Send(GameObject enemy, string message, object value)
    {
        enemy.SendMessage(message, value, SendMessageOptions.RequireReceiver);
    }
}
