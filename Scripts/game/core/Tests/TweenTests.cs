using System;
using VemtaEngine;
using VemtaTesting;

// The tween runner stepped by a fixed step of 0.25 s: expected values come from the easing
// formulas at the elapsed time of the frame (frame 1 evaluates at 0 s, frame k at (k − 1) × 0.25 s).
public class TweenTests
{
    const int PingPong = 1;
    const int Endless = 2;

    struct Case
    {
        public string name;
        public int easing;
        public Vector3 start, end;
        public float duration, delay;
        public int mode;
        public int frame;
        public Vector3 value;
        public bool running;

        public Case(string name, int easing, float start, float end, float duration, float delay, int mode, int frame,
                    float value, bool running)
        {
            this.name = name;
            this.easing = easing;
            this.start = new Vector3(start, 0f, 0f);
            this.end = new Vector3(end, 0f, 0f);
            this.duration = duration;
            this.delay = delay;
            this.mode = mode;
            this.frame = frame;
            this.value = new Vector3(value, 0f, 0f);
            this.running = running;
        }
    }

    static readonly Case[] Cases =
    {
        new Case("linear first frame", 0, 0f, 1f, 1f, 0f, 0, 1, 0f, true),
        new Case("linear half way", 0, 0f, 1f, 1f, 0f, 0, 3, 0.5f, true),
        new Case("linear ends exactly", 0, 2f, 6f, 1f, 0f, 0, 5, 6f, false),
        new Case("quad in-out half way", 1, 0f, 1f, 1f, 0f, 0, 3, 0.5f, true),
        new Case("quad in-out a quarter", 1, 0f, 1f, 1f, 0f, 0, 2, 0.125f, true),
        new Case("quad in half way", 2, 0f, 1f, 1f, 0f, 0, 3, 0.25f, true),
        new Case("quad out half way", 3, 0f, 1f, 1f, 0f, 0, 3, 0.75f, true),
        new Case("cubic in-out a quarter", 4, 0f, 1f, 1f, 0f, 0, 2, 0.0625f, true),
        new Case("cubic in-out three quarters", 4, 0f, 1f, 1f, 0f, 0, 4, 0.9375f, true),
        new Case("bounce out half way", 5, 0f, 1f, 1f, 0f, 0, 3, 0.765625f, true),
        new Case("bounce out ends exactly", 5, 0f, 3f, 1f, 0f, 0, 5, 3f, false),
        new Case("back in half way", 6, 0f, 1f, 1f, 0f, 0, 3, -0.0876975f, true),
        new Case("back out half way", 7, 0f, 1f, 1f, 0f, 0, 3, 1.0876975f, true),
        new Case("back in-out a quarter", 8, 0f, 1f, 1f, 0f, 0, 2, -0.0996818f, true),
        new Case("back in-out ends exactly", 8, 1f, -1f, 1f, 0f, 0, 5, -1f, false),
        new Case("waits on the start value", 0, 3f, 5f, 1f, 0.5f, 0, 2, 3f, true),
        new Case("starts after the delay", 0, 0f, 1f, 1f, 0.5f, 0, 4, 0.25f, true),
        new Case("ping-pong turns at the end", 0, 0f, 1f, 0.5f, 0f, PingPong, 4, 1f, true),
        new Case("ping-pong comes back", 0, 0f, 1f, 0.5f, 0f, PingPong, 5, 0.5f, true),
        new Case("ping-pong ends on the start", 0, 0f, 1f, 0.5f, 0f, PingPong, 6, 0f, false),
        new Case("endless repeat runs on", 0, 0f, 1f, 0.5f, 0f, Endless, 41, 0.5f, true),
        new Case("easing 10 keeps its value", 10, 0f, 1f, 1f, 0f, 0, 3, 0f, true),
        new Case("easing 10 still ends", 10, 0f, 1f, 1f, 0f, 0, 5, 0f, false),
        new Case("duration 0 ends at once on the end", 3, 1f, 4f, 0f, 0f, 0, 1, 4f, false),
        new Case("duration NaN ends at once on the end", 0, 1f, 4f, float.NaN, 0f, 0, 1, 4f, false),
        new Case("endless duration ends at once on the end", 0, 1f, 4f, float.PositiveInfinity, 0f, 0, 1, 4f, false),
        new Case("endless delay is no delay", 0, 0f, 1f, 1f, float.PositiveInfinity, 0, 3, 0.5f, true),
        new Case("NaN delay is no delay", 0, 0f, 1f, 1f, float.NaN, 0, 5, 1f, false),
    };

    static FTweener SteppedRunner(int capacity)
    {
        FTweener runner = new FTweener(capacity);
        runner.useFixedStep = true;
        runner.SetFixedStep(0.25f);
        return runner;
    }

    [Test]
    public void EasingsDelaysAndRepeatsGiveTheirValueOnEachFrame()
    {
        foreach (Case c in Cases)
        {
            FTweener runner = SteppedRunner(2);
            int id = runner.Add(c.easing, c.start, c.end, c.duration, c.delay);
            if (c.mode == PingPong)
                runner.SetPingPong(id);
            if (c.mode == Endless)
                runner.SetRepeat(id, -1);
            for (int frame = 0; frame < c.frame; ++frame)
                runner.Update();
            Assert.AreEqual(c.value, runner.GetValue(id), 1e-5f, c.name);
            Assert.AreEqual(c.running, runner.tweens[id].active, c.name + ": running");
            Assert.AreEqual(c.running ? 1 : 0, runner.activeCount, c.name + ": running count");
        }
    }

    [Test]
    public void ElasticOutSpreadsTheXCurveOverAllThreeAndEndsOnTheEnd()
    {
        FTweener runner = SteppedRunner(1);
        Vector3 start = new Vector3(1f, 2f, 3f), end = new Vector3(3f, 5f, 7f);
        int id = runner.Add(TweenEasing.ElasticOut, start, end, 1f, 0f);
        runner.Update();
        Assert.AreEqual(start, runner.GetValue(id), 0f, "first frame");
        runner.Update();
        runner.Update();
        // 2·2^−5·sin((0.5 − 0.075)·2π/0.3) + 2 + 1, with the sine at 150°.
        Assert.AreEqual(new Vector3(3.03125f, 3.03125f, 3.03125f), runner.GetValue(id), 1e-4f, "half way");
        runner.Update();
        runner.Update();
        Assert.AreEqual(end, runner.GetValue(id), 0f, "last frame");
        Assert.IsFalse(runner.tweens[id].active, "ended");
    }

    [Test]
    public void StoppingTheMiddleTweenClosesUpTheRunningList()
    {
        FTweener runner = SteppedRunner(3);
        int first = runner.AddScalar(0, 0f, 1f, 1f, 0f);
        int second = runner.AddScalar(0, 0f, 1f, 1f, 0f);
        int third = runner.AddScalar(0, 0f, 1f, 1f, 0f);
        runner.Stop(second);
        Assert.AreEqual(first + "," + third + ",-1", string.Join(",", Array.ConvertAll(runner.activeIds, x => x.ToString())),
                        "running ids");
        Assert.AreEqual(2, runner.activeCount, "running count");
        Assert.AreEqual(second, runner.AddScalar(0, 0f, 1f, 1f, 0f), "the freed slot is handed out again");
        Assert.AreEqual(-1, runner.AddScalar(0, 0f, 1f, 1f, 0f), "a full runner");
    }
}
