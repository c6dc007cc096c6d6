using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The runner's hooks: every test starts from the same random numbers, whatever the tests before it
// drew, and input queued by a test reaches the engine's touches in the frames it names.
class HookCases
{
    static float s_FirstDrawOfSeedA = -1f;

    [Test]
    void SeedA_DrawsAfterTheSeed()
    {
        s_FirstDrawOfSeedA = Random.value;
        for (int i = 0; i < 5; ++i)
            Random.value.ToString();
    }

    [Test]
    void SeedB_DrawsTheSameFirstValue()
    {
        Assert.IsTrue(s_FirstDrawOfSeedA >= 0f, "the first seed test ran first");
        Assert.AreEqual(s_FirstDrawOfSeedA, Random.value, "first draw after the seed");
    }

    [Test]
    IEnumerator QueuedTouchesArriveInTheirFrames()
    {
        TestHooks.QueueInput("0 touch 7 began 10 20\n2 touch 7 moved 30 20\n3 touch 7 ended 30 20\n");
        int[] expectedCounts = { 1, 0, 1, 1 };
        TouchPhase[] expectedPhases = { TouchPhase.Began, TouchPhase.Began, TouchPhase.Moved, TouchPhase.Ended };
        for (int frame = 0; frame < expectedCounts.Length; ++frame)
        {
            yield return 0;
            bool changed = expectedCounts[frame] > 0;
            if (!changed)
                continue;
            Assert.AreEqual(1, Input.touchCount, "touches in frame " + frame);
            Assert.AreEqual(expectedPhases[frame], Input.GetTouch(0).phase, "phase in frame " + frame);
        }
    }
}
