using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The short effects over game time: growth, fading, removal, pausing and flashes.
public class EffectsTests
{
    static GameObject Shape(string name)
    {
        GameObject shape = Fixture.Clone("Effect Shape");
        shape.name = name;
        Assert.IsNotNull(shape.renderer.material, name + " has a material to tint");
        return shape;
    }

    static void AreClose(Color expected, Color actual, string message)
    {
        Assert.IsTrue(Mathf.Abs(expected.r - actual.r) < 0.001f && Mathf.Abs(expected.g - actual.g) < 0.001f &&
                      Mathf.Abs(expected.b - actual.b) < 0.001f && Mathf.Abs(expected.a - actual.a) < 0.001f,
                      message + ": expected " + expected + ", found " + actual);
    }

    [Test]
    public IEnumerator ARingGrowsToTwiceItsSizeFadesAndIsGoneAfterItsDuration()
    {
        GameObject ring = Shape("ring");
        ExpandingRing effect = ring.AddComponent<ExpandingRing>();
        effect.ring = ring;
        float started = Time.time;
        float largest = 0f, alpha = 1f;
        while (ring != null && Time.time - started < 1f)
        {
            largest = Mathf.Max(largest, ring.transform.localScale.x);
            alpha = ring.renderer.material.color.a;
            Assert.AreEqual(ring.transform.localScale.x, ring.transform.localScale.z, 0.0001, "flat growth");
            yield return null;
        }
        float lived = Time.time - started;
        Assert.IsTrue(ring == null, "removed");
        Assert.IsTrue(lived >= 0.4f && lived < 0.4f + 3f / 60f, "gone after about 0.4 s, not " + lived);
        Assert.AreEqual(2f, largest, 0.1, "grown to twice its size");
        Assert.IsTrue(alpha < 0.1f, "nearly transparent at the end, not " + alpha);
    }

    [Test]
    public IEnumerator APausedGrowthFreezesAndResumesToItsFullScale()
    {
        GameObject grown = Shape("grown");
        grown.transform.localScale = new Vector3(2f, 2f, 2f);
        GrowFade fade = grown.AddComponent<GrowFade>();
        fade.target = grown;
        yield return null;
        fade.Pause();
        Vector3 scale = grown.transform.localScale;
        float alpha = fade.alpha;
        for (int i = 0; i < 5; ++i)
            yield return null;
        Assert.AreEqual(scale, grown.transform.localScale, 0f, "scale frozen");
        Assert.AreEqual(alpha, fade.alpha, 0.0, "alpha frozen");
        fade.Resume();
        float started = Time.time;
        Vector3 last = grown.transform.localScale;
        while (grown != null)
        {
            last = grown.transform.localScale;
            yield return null;
        }
        Assert.IsTrue(Time.time - started <= 0.2f + 2f / 60f, "lives about its duration");
        Assert.AreEqual(new Vector3(2f, 2f, 2f), last, 0.25f, "close to its full scale when removed");
    }

    [Test]
    public IEnumerator TwoQuickFlashesRestoreTheSavedColour()
    {
        GameObject character = Shape("character");
        Color own = new Color(0.2f, 0.4f, 0.6f, 1f);
        character.renderer.material.color = own;
        RendererFlash flash = character.AddComponent<RendererFlash>();
        Assert.IsTrue(flash.body == null, "no body-tagged renderer found");
        flash.FlashWhite();
        AreClose(own, character.renderer.material.color, "an untagged character ignores flashes");

        flash.SetBody(character.renderer);
        flash.FlashWhite();
        AreClose(Color.white, character.renderer.material.color, "white");
        yield return null;
        flash.FlashTowards(new Color(1f, 1f, 0f, 1f));
        AreClose(new Color(0.6f, 0.7f, 0.3f, 1f), character.renderer.material.color,
                 "half-way from the saved colour, not from the white");
        float started = Time.time;
        while (Time.time - started < 0.25f)
            yield return null;
        AreClose(own, character.renderer.material.color, "the saved colour back");
    }
}
