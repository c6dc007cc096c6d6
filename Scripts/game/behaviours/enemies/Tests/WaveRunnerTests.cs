using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The wave runners: the order and timing of a sequence's waves and the run's end, endless growth
// and the strength of endless enemies, the wave start trigger, and the runs that cannot start.
public class WaveRunnerTests
{
    static T Runner<T>(WaveLevel level, WaveSpec[] waves) where T : WaveRunner
    {
        GameObject holder = Fixture.Create(GameNames.Objects.WaveRunner);
        T runner = holder.AddComponent<T>();
        runner.spawnPoints = level.spawnPoints;
        runner.waves = waves;
        return runner;
    }

    static WaveSpec[] Empty(int n)
    {
        var waves = new WaveSpec[n];
        for (int i = 0; i < n; ++i)
            waves[i] = WaveLevel.Spec(0, 0, 0, 0, 0, 0, 0);
        return waves;
    }

    static string Calls(MatchController match)
    {
        return string.Join(", ", TracedMatchController.Of(match).ToArray());
    }

    // What a run told the match: the texts it queued for announcing and the wave number the last
    // announced round set.
    static string Told(MatchController match)
    {
        return match.announcements.Count + " announced, wave " + match.wave;
    }

    static string LastAnnounced(MatchController match)
    {
        string[] texts = match.announcements.ToArray();
        return texts.Length > 0 ? texts[texts.Length - 1] : "";
    }

    [Test]
    public IEnumerator ASequenceFromItsFirstWavePlaysTheRestThenEndsTheRun()
    {
        var level = new WaveLevel(1);
        try
        {
            WaveSequence runner = Runner<WaveSequence>(level, Empty(5));
            runner.firstWave = 2;
            runner.pause = 1f;
            runner.StartRun();
            Assert.AreEqual(5, level.match.rounds, "the wave count reported at the start");
            Assert.AreEqual("1 announced, wave 0", Told(level.match), "the run's start");
            yield return new WaitForSeconds(0.9f);
            Assert.AreEqual("1 announced, wave 0", Told(level.match), "no wave before the pause has passed");
            yield return new WaitForSeconds(0.2f);
            Assert.AreEqual("2 announced, wave 3", Told(level.match), "wave 2 first");
            // Waves 3 and 4 follow a pause each; the run ends on the frame after the last wave.
            while (runner.waveIndex < 4)
                yield return 0;
            Assert.AreEqual("4 announced, wave 5", Told(level.match), "waves 2, 3 and 4 cleared");
            yield return 0;
            yield return 0;
            Assert.AreEqual("4 announced, wave 5", Told(level.match), "nothing more announced");
            Assert.AreEqual("Refresh 0", Calls(level.match), "the run ends the next frame, without another pause");
            Assert.IsNull(runner.currentWave, "no wave left");
            Assert.IsFalse(runner.waitingForNext, "nothing more scheduled");
        }
        finally
        {
            level.Restore();
        }
    }

    // A level may start further on in its list: the scene's first wave reaches the runner before
    // it wakes, and the wave after the pause is that one.
    [Test]
    public IEnumerator ASequenceTheSceneStartsAtItsSecondWavePlaysThatWaveFirst()
    {
        var level = new WaveLevel(1);
        try
        {
            GameObject holder = Fixture.Create(GameNames.Objects.WaveRunner);
            holder.active = false;
            WaveSequence runner = holder.AddComponent<WaveSequence>();
            runner.spawnPoints = level.spawnPoints;
            runner.waves = new[] { WaveLevel.Spec(1, 0, 0, 0, 0, 0, 0), WaveLevel.Spec(3, 0, 0, 0, 0, 0, 0) };
            runner.firstWave = 1;
            runner.pause = 0.2f;
            holder.active = true;
            runner.StartRun();
            yield return new WaitForSeconds(0.3f);
            Assert.AreEqual(1, runner.waveIndex, "the second wave first");
            Assert.AreEqual(3, runner.currentWave.countA, "the second wave's enemies");
            Assert.AreEqual(0, LogCapture.Count(LogType.Error, GameNames.Logs.SceneValueRefused), "nothing refused");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator ASequenceWaveRunsItsSpecAndTheRunnerTicksIt()
    {
        var level = new WaveLevel(2);
        try
        {
            WaveSequence runner = Runner<WaveSequence>(level, new[] { WaveLevel.Spec(1, 0, 0, 0, 0, 0, 0) });
            runner.pause = 0.2f;
            runner.StartRun();
            // The pause, then the first wave's 3.5 s.
            yield return new WaitForSeconds(3.8f);
            EnemyWave wave = runner.currentWave;
            Assert.IsTrue(wave is StandardWave, "a standard wave runs");
            Assert.IsTrue(wave.sequenceRunner == runner, "attached to the runner");
            Assert.AreEqual(2, wave.countA, "1 enemy for two players is 2");
            Assert.AreEqual(2, wave.alive.Count, "both spawned by the runner's ticks");
            level.Kill(wave.alive[0]);
            level.Kill(wave.alive[0]);
            Assert.IsNull(runner.currentWave, "the ended wave is gone");
            yield return 0;
            yield return 0;
            Assert.AreEqual("2 announced, wave 1", Told(level.match), "the start and one wave");
            Assert.AreEqual("Refresh 0", Calls(level.match), "then the end");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator APausedMatchHoldsTheNextWaveAndTheSpawnsBack()
    {
        var level = new WaveLevel(1);
        try
        {
            WaveSequence runner = Runner<WaveSequence>(level, new[] { WaveLevel.Spec(1, 0, 0, 0, 0, 0, 0) });
            runner.pause = 0.5f;
            runner.StartRun();
            level.match.running = false;
            yield return new WaitForSeconds(1f);
            Assert.IsNull(runner.currentWave, "no wave starts while the match is paused");
            level.match.running = true;
            yield return new WaitForSeconds(0.6f);
            EnemyWave wave = runner.currentWave;
            Assert.IsNotNull(wave, "the wave starts once the pause has run out in play");
            level.match.running = false;
            yield return new WaitForSeconds(4f);
            Assert.AreEqual(0, wave.spawned, "no enemy spawns while the match is paused");
            level.match.running = true;
            yield return new WaitForSeconds(3.6f);
            Assert.AreEqual(1, wave.spawned, "the first wave's 3.5 s count only in play");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public void EndlessWavesGrowWithTheWaveNumber()
    {
        var level = new WaveLevel(1);
        try
        {
            EndlessWaves runner = PlayersDormantRunner();
            // wave number, growth, countA and countB of a template with 10 and 3
            float[,] cases =
            {
                { 0, 1f, 10, 3 },
                { 50, 2.5f, 25, 8 },
                { 100, 4f, 40, 12 },
                { 300, 10f, 100, 30 },
                { 400, 10f, 100, 30 },
            };
            WaveSpec template = WaveLevel.Spec(10, 3, 0, 0, 0, 0, 1);
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                int w = (int)cases[i, 0];
                Assert.AreEqual(cases[i, 1], EndlessWaves.Growth(w), 0.0, "growth of wave " + w);
                runner.waveIndex = w;
                EnemyWave wave = runner.CreateWave(template);
                Assert.IsTrue(wave is StandardWave, "wave " + w + " is standard whatever the boss flag");
                Assert.AreEqual((int)cases[i, 2], wave.countA, "countA of wave " + w);
                Assert.AreEqual((int)cases[i, 3], wave.countB, "countB of wave " + w);
            }
        }
        finally
        {
            level.Restore();
        }
    }

    static EndlessWaves PlayersDormantRunner()
    {
        GameObject holder = Fixture.Create(GameNames.Objects.WaveRunner);
        holder.active = false;
        return holder.AddComponent<EndlessWaves>();
    }

    [Test]
    public void EndlessEnemiesGetStrongerWithTheWaveNumber()
    {
        var level = new WaveLevel(1);
        try
        {
            EndlessWaves runner = PlayersDormantRunner();
            object[,] cases =
            {
                { 1, 0, "SetInterval 1.9, ScaleDamage 1" },
                { 1, 5, "SetInterval 1.4, ScaleDamage 2.85" },
                { 1, 18, "SetInterval 0.1, ScaleDamage 3" },
                { 1, 30, "SetInterval 0.1, ScaleDamage 3" },
                { 2, 10, "ScaleSpeed 1.35, AddMaximum 20" },
                { 2, 60, "ScaleSpeed 1.525, AddMaximum 100" },
                { 0, 5, "ScaleDamage 1.4, ScaleSpeed 1.175" },
                { 0, 200, "ScaleDamage 10, ScaleSpeed 1.525" },
                { 3, 49, "AddMaximum 294, ScaleSpeed 1.525" },
                { 3, 50, "AddMaximum 300, ScaleSpeed 1.525" },
                { 3, 80, "AddMaximum 300, ScaleSpeed 1.525" },
                { 4, 10, "" },
                { 18, 10, "" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                GameObject enemy = Fixture.Create("Enemy");
                WaveEnemyStub stub = enemy.AddComponent<WaveEnemyStub>();
                runner.waveIndex = (int)cases[i, 1];
                runner.AdjustEnemy(enemy, (int)cases[i, 0]);
                Assert.AreEqual(cases[i, 2], string.Join(", ", stub.received.ToArray()),
                                "type " + cases[i, 0] + " in wave " + cases[i, 1]);
            }
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator AnEndlessRunStrengthensItsEnemiesAndGoesOnAfterEachWave()
    {
        var level = new WaveLevel(1);
        try
        {
            EndlessWaves runner = Runner<EndlessWaves>(level, new[] { WaveLevel.Spec(1, 0, 0, 0, 0, 0, 0) });
            runner.pause = 0.2f;
            runner.StartRun();
            Assert.AreEqual(0, level.match.rounds, "an endless run reports no wave count");
            yield return new WaitForSeconds(3.8f);
            EnemyWave first = runner.currentWave;
            Assert.AreEqual("2 announced, wave 0", Told(level.match), "wave 0 announced as it starts, nothing cleared");
            Assert.AreEqual(GameNames.Texts.FirstWavePrefix + "1", LastAnnounced(level.match), "the first wave's banner");
            Assert.IsTrue(first.endlessRunner == runner, "attached to the endless runner");
            Assert.AreEqual(1, first.alive.Count, "the first wave's enemy");
            Assert.AreEqual("ScaleDamage 1, ScaleSpeed 1", string.Join(", ",
                            first.alive[0].GetComponent<WaveEnemyStub>().received.ToArray()), "adjusted for wave 0");
            level.Kill(first.alive[0]);
            Assert.AreEqual("2 announced, wave 1", Told(level.match), "wave 0 cleared: the record, no banner");
            yield return new WaitForSeconds(0.3f);
            Assert.AreEqual(1, runner.waveIndex, "the next wave after the pause");
            Assert.IsNotNull(runner.currentWave, "and it runs");
            Assert.AreEqual("3 announced, wave 1", Told(level.match), "wave 1 announced as it starts");
            Assert.AreEqual(GameNames.Texts.LaterWave + "2", LastAnnounced(level.match), "the second wave's banner");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public void RunsThatCannotPlaceOrChooseEnemiesDoNotStart()
    {
        var level = new WaveLevel(1);
        try
        {
            WaveSequence sequence = Runner<WaveSequence>(level, Empty(2));
            sequence.spawnPoints = new GameObject[0];
            sequence.StartRun();
            Assert.IsFalse(sequence.waitingForNext, "a sequence without spawn points does not start");
            LogCapture.Take(LogType.Error, GameNames.Logs.WaveNoSpawnPoints + GameNames.Objects.WaveRunner, 1);

            EndlessWaves endless = Runner<EndlessWaves>(level, new WaveSpec[0]);
            endless.StartRun();
            Assert.IsFalse(endless.waitingForNext, "endless waves without templates do not start");
            LogCapture.Take(LogType.Error, GameNames.Logs.EndlessNoTemplates + GameNames.Objects.WaveRunner, 1);
            Assert.AreEqual("0 announced, wave 0", Told(level.match), "the match hears of no run");
        }
        finally
        {
            level.Restore();
        }
    }

    static WaveStartTrigger StartTrigger(GameObject runnerObject)
    {
        GameObject triggerObject = Fixture.Create("Wave Start");
        WaveStartTrigger trigger = triggerObject.AddComponent<WaveStartTrigger>();
        trigger.runnerObject = runnerObject;
        return trigger;
    }

    [Test]
    public IEnumerator AWaveStartTriggerStartsOneRunForThePlayersThatEnter()
    {
        var level = new WaveLevel(2);
        try
        {
            WaveSequence runner = Runner<WaveSequence>(level, Empty(1));
            WaveStartTrigger trigger = StartTrigger(runner.gameObject);
            yield return 0;
            Assert.IsTrue(trigger.sequence == runner, "the sequence found on the runner object");

            WaveLevel.Enter(trigger, WaveLevel.Body(GameNames.Tags.Enemy));
            Assert.AreEqual("0 announced, wave 0", Told(level.match), "an enemy starts nothing");
            Assert.IsTrue(trigger.gameObject.active, "and leaves the trigger on");

            // Two players in the same physics step.
            WaveLevel.Enter(trigger, WaveLevel.Body(GameNames.Tags.Player));
            WaveLevel.Enter(trigger, WaveLevel.Body(GameNames.Tags.Player));
            Assert.AreEqual("1 announced, wave 0", Told(level.match), "one run");
            Assert.IsFalse(trigger.gameObject.active, "the trigger switched itself off");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator AWaveStartTriggerWithoutASequenceStartsNothing()
    {
        var level = new WaveLevel(1);
        try
        {
            WaveStartTrigger trigger = StartTrigger(Fixture.Create("Not a runner"));
            yield return 0;
            LogCapture.Take(LogType.Error, GameNames.Logs.WaveTriggerNoSequence + "Wave Start", 1);
            WaveLevel.Enter(trigger, WaveLevel.Body(GameNames.Tags.Player));
            Assert.AreEqual("0 announced, wave 0", Told(level.match), "no run");
        }
        finally
        {
            level.Restore();
        }
    }
}
