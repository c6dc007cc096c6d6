using System.Collections;
using System.Text;
using VemtaEngine;
using VemtaTesting;

// The test scene runs as the phone (platform 8), so Poll mirrors the engine's touches; the mouse
// stand-in is played by the root scenario on another platform.
class TouchInputTests
{
    static void Fill(params float[] touches)
    {
        TouchInput.touchCount = 0;
        for (int i = 0; i + 3 < touches.Length; i += 4)
            TouchInput.Add(new Vector2(touches[i], touches[i + 1]), Vector2.zero, (int)touches[i + 2], (int)touches[i + 3]);
    }

    [Test]
    void QueriesLookAtTheFrameTouchesOnly()
    {
        // x, y, finger, phase
        Fill(10f, 10f, 4f, 1f,
             50f, 50f, 6f, 0f,
             90f, 90f, 8f, 3f);
        Assert.AreEqual(1, TouchInput.FindByPhase(0), "first began");
        Assert.AreEqual(-1, TouchInput.FindByPhase(4), "no cancelled");
        Assert.AreEqual(2, TouchInput.FindByFingerId(8), "finger 8");
        Assert.AreEqual(-1, TouchInput.FindByFingerId(5), "finger 5");
        TouchInput.touchCount = 2;
        Assert.AreEqual(-1, TouchInput.FindByFingerId(8), "a stale record past the count");

        // rect or circle, phase → any
        Assert.IsTrue(TouchInput.AnyInRect(0, new Rect(40f, 40f, 20f, 20f)), "began inside the rect");
        Assert.IsFalse(TouchInput.AnyInRect(1, new Rect(40f, 40f, 20f, 20f)), "moved touch is elsewhere");
        Assert.IsFalse(TouchInput.AnyInRect(0, new Rect(50f, 40f, 20f, 20f)), "on the rect's left edge");
        Assert.IsTrue(TouchInput.AnyInCircle(1, new Vector2(13f, 14f), 5.01f), "inside the circle");
        Assert.IsFalse(TouchInput.AnyInCircle(1, new Vector2(13f, 14f), 5f), "exactly on the circle");

        // index, centred rect → inside
        object[,] centred =
        {
            { 1, new Rect(50f, 50f, 10f, 10f), true },
            { 1, new Rect(55f, 50f, 10f, 10f), false },
            { 1, new Rect(50f, 45f, 10f, 10f), false },
            { 0, new Rect(50f, 50f, 10f, 10f), false },
        };
        for (int i = 0; i < centred.GetLength(0); ++i)
            Assert.AreEqual(centred[i, 2], TouchInput.IsInCenteredRect((int)centred[i, 0], (Rect)centred[i, 1]), "centred rect case " + i);
        Assert.IsTrue(TouchInput.IsInCircle(0, new Vector2(10f, 12f), 2.5f), "IsInCircle inside");
        Assert.IsFalse(TouchInput.IsInCircle(0, new Vector2(10f, 12f), 2f), "IsInCircle on the edge");
    }

    [Test]
    void AnEleventhTouchIsDropped()
    {
        Fill();
        for (int i = 0; i < 11; ++i)
            TouchInput.Add(new Vector2(i, i), Vector2.zero, i, 0);
        Assert.AreEqual(10, TouchInput.touchCount, "touches kept");
        Assert.AreEqual(-1, TouchInput.FindByFingerId(10), "the eleventh");
        Assert.IsFalse(TouchInput.touches[9].consumed, "written unconsumed");
    }

    // Eleven fingers down at once on the phone: the list holds the first ten; a finger that lifted
    // is gone from the next frame's list.
    [Test]
    IEnumerator PollMirrorsTheEngineTouches()
    {
        StringBuilder lines = new StringBuilder();
        for (int i = 0; i < 11; ++i)
            lines.Append("0 touch " + (i + 1) + " began " + (10 + 20 * i) + " 100\n");
        for (int i = 0; i < 11; ++i)
            lines.Append("1 touch " + (i + 1) + " ended " + (10 + 20 * i) + " 100\n");
        TestHooks.QueueInput(lines.ToString());
        yield return 0;
        TouchInput.Poll();
        Assert.AreEqual(11, Input.touchCount, "engine touches");
        Assert.AreEqual(10, TouchInput.touchCount, "game touches");
        for (int i = 0; i < 10; ++i)
        {
            Touch t = Input.GetTouch(i);
            Assert.AreEqual(t.fingerId, TouchInput.touches[i].fingerId, "finger of touch " + i);
            Assert.AreEqual(new Vector3(t.position.x, t.position.y, 0f),
                            new Vector3(TouchInput.touches[i].position.x, TouchInput.touches[i].position.y, 0f), 0f, "position of touch " + i);
            Assert.AreEqual(0, TouchInput.touches[i].phase, "phase of touch " + i);
        }
        int lifted = TouchInput.touches[0].fingerId;
        yield return 0;
        TouchInput.Poll();
        Assert.AreEqual(3, TouchInput.touches[0].phase, "the lift");
        yield return 0;
        TouchInput.Poll();
        Assert.AreEqual(0, TouchInput.touchCount, "no touches after the lift");
        Assert.AreEqual(-1, TouchInput.FindByFingerId(lifted), "a finger that lifted an earlier frame");
    }
}
