using System.Collections;
using VemtaEngine;
using VemtaTesting;
using static TweenTestSupport;

// Alpha and tint tweens on the colours of a renderer's own material and of a light.
public class TweenColourTests
{
    static readonly Color kPaint = new Color(1f, 0.5f, 0.25f, 1f);

    static GameObject Painted(Color colour)
    {
        GameObject box = Fixture.Clone("Box");
        box.renderer.material.color = colour;
        return box;
    }

    static Vector3 Rgb(Color c)
    {
        return new Vector3(c.r, c.g, c.b);
    }

    [Test]
    public IEnumerator AlphaFadesTheMaterialAndKeepsItsTint()
    {
        GameObject box = Painted(kPaint);
        TweenRecorder recorder = TweenRecorder.On(box);
        MotionTween.AlphaTween(box, 0.5f, 0f, 0f, MotionTween.EasingType.Linear, "Completed", null);
        float last = 1f;
        int falling = 0;
        for (int frame = 0; frame < StepsFor(0.5f) + 3; ++frame)
        {
            yield return 0;
            Color c = box.renderer.material.color;
            Assert.AreEqual(Rgb(kPaint), Rgb(c), 0f, "the tint stays at frame " + frame);
            Assert.IsTrue(c.a <= last, "the alpha only falls");
            if (c.a < last)
                ++falling;
            last = c.a;
        }
        Assert.AreEqual(0.0, box.renderer.material.color.a, 0.0, "ends exactly at the alpha");
        Assert.IsTrue(falling > 20, "a gradual fade, not a jump (" + falling + " steps)");
        Assert.AreEqual(1, recorder.CountOf("complete"), "one complete callback");
        Assert.AreEqual(0, MotionTween.Count(box), "the tween is gone");

        // Swapped first: transparent at once, then back to the alpha it had.
        MotionTween.AlphaTweenReversed(box, 0.25f, 0f, 0.2f);
        yield return Frames(2);
        Assert.IsTrue(box.renderer.material.color.a < 0.2f, "starts from the given alpha");
        yield return Seconds(0.3f);
        Assert.AreEqual(0.0, box.renderer.material.color.a, 0.0, "fades back to where it was");
    }

    [Test]
    public IEnumerator TintChangesTheLightOrTheMaterialButNotTheAlpha()
    {
        GameObject lamp = Fixture.Clone("Lamp");
        GameObject box = Painted(kPaint);
        Color target = new Color(0.25f, 0.5f, 0.75f, 0f);
        MotionTween.TintTween(lamp, 0.5f, 0f, target);
        MotionTween.TintTween(box, 0.5f, 0f, target);
        yield return Frames(12);
        Vector3 midway = Rgb(lamp.light.color);
        Assert.IsTrue(midway.x < 1f && midway.x > 0.25f, "the light is partway at " + midway.x);
        yield return Seconds(0.5f);
        Assert.AreEqual(Rgb(target), Rgb(lamp.light.color), 0f, "the light ends at the colour");
        Assert.AreEqual(1.0, lamp.light.color.a, 0.0, "the light's alpha is kept");
        Assert.AreEqual(Rgb(target), Rgb(box.renderer.material.color), 0f, "a renderer's material without a light");
        Assert.AreEqual(1.0, box.renderer.material.color.a, 0.0, "the material's alpha is kept");

        // Stopped midway, a tint still writes its end colour, but sends no complete callback.
        TweenRecorder recorder = TweenRecorder.On(lamp);
        MotionTween.TintTween(lamp, 1f, 0f, Color.red, MotionTween.EasingType.Linear, "Completed", null);
        yield return Frames(10);
        MotionTween.StopAll(lamp);
        yield return Frames(2);
        Assert.AreEqual(new Vector3(1f, 0f, 0f), Rgb(lamp.light.color), 0f, "the end colour");
        Assert.AreEqual(0, recorder.CountOf("complete"), "no complete callback");
    }

    // A GUI texture's own colour comes before the renderer's material, for alpha and tint alike.
    [Test]
    public IEnumerator GUITextureColourTakesTintAndAlpha()
    {
        GameObject box = Painted(kPaint);
        GUITexture texture = (GUITexture)box.AddComponent(typeof(GUITexture));
        Color start = new Color(0.5f, 0.5f, 0.5f, 0.5f);
        texture.color = start;
        MotionTween.TintTween(box, 0.25f, 0f, new Color(1f, 0f, 0f, 0f));
        yield return Seconds(0.35f);
        Assert.AreEqual(new Vector3(1f, 0f, 0f), Rgb(texture.color), 0f, "the GUI texture ends at the tint");
        Assert.AreEqual(0.5, texture.color.a, 0.0, "and keeps its alpha");
        MotionTween.AlphaTween(box, 0.25f, 0f, 0f);
        yield return Seconds(0.35f);
        Assert.AreEqual(0.0, texture.color.a, 0.0, "the alpha fades on the GUI texture");
        Assert.AreEqual(kPaint, box.renderer.material.color, "the material is untouched");
    }

    // A GUI texture alone is enough to fade, and the children of a spreading fade that have no
    // colour end with the others.
    [Test]
    public IEnumerator AlphaTweensEndOnGUITexturesAndOnChildrenWithoutAColour()
    {
        GameObject panel = Fixture.Clone("Panel");
        MotionTween.AlphaTween(panel, 0.25f, 0f, 0.2f);
        GameObject parent = Fixture.Clone("Plain");
        GameObject painted = Painted(kPaint);
        GameObject bare = Fixture.Clone("Plain");
        painted.transform.parent = parent.transform;
        bare.transform.parent = parent.transform;
        MotionTween.AlphaTween(parent, 0.25f, 0f, 0.4f, MotionTween.EasingType.Linear, null, null, null,
                               MotionTween.LoopType.Once, true);
        yield return Seconds(0.35f);
        Assert.AreEqual(0.2, panel.guiTexture.color.a, 1e-6, "the GUI texture reaches the alpha");
        Assert.AreEqual(0.4, painted.renderer.material.color.a, 1e-6, "the painted child reaches the alpha");
        foreach (GameObject target in new[] { panel, parent, painted, bare })
            Assert.AreEqual(0, MotionTween.Count(target), target.name + ": the tween is over");
    }

    // Alpha runs only on a renderer: on a light it does nothing at all.
    [Test]
    public IEnumerator AlphaNeverReachesForALight()
    {
        GameObject lamp = Fixture.Clone("Lamp");
        TweenRecorder recorder = TweenRecorder.On(lamp);
        MotionTween.AlphaTween(lamp, 0.25f, 0f, 0f, MotionTween.EasingType.Linear, "Completed", null);
        yield return Seconds(0.3f);
        Assert.AreEqual(0, LogCapture.Count(LogType.Exception, ""), "nothing logged");
        Assert.AreEqual(1.0, lamp.light.color.a, 0.0, "the light is untouched");
        Assert.AreEqual(0, recorder.CountOf("complete"), "and nothing completes");
    }
}
