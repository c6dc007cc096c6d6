using System.Collections;
using VemtaEngine;
using VemtaTesting;

class PlayOverlayTests
{
    static float Alpha(SpriteBatch batch, int sprite)
    {
        return batch.sprites[sprite].color.a;
    }

    // The veil covers the whole view (one layout unit per pixel on the fixture screen), fades in
    // to 0.7, and fades out and goes when the view is reset; a second reset does nothing.
    [Test]
    IEnumerator TheVeilCoversTheViewAndFades()
    {
        PanelFixture fixture = new PanelFixture(2);
        MatchController c = fixture.controller;
        SpriteBatch back = c.backSprites;
        int live = fixture.LiveSprites(back);
        c.PreparePlayView();
        int veil = c.overlaySprite;
        Assert.IsTrue(veil >= 0, "veil made");
        c.PreparePlayView();
        Assert.AreEqual(veil, c.overlaySprite, "a second prepare keeps the same veil");
        Assert.AreEqual(live + 1, fixture.LiveSprites(back), "one veil");
        Assert.AreEqual(Screen.width, back.sprites[veil].width * back.unitScale, 1e-3, "as wide as the view");
        Assert.AreEqual(Screen.height, back.sprites[veil].height * back.unitScale, 1e-3, "as high as the view");
        Assert.AreEqual(0f, Alpha(back, veil), 1e-6, "starts clear");
        for (float end = Time.time + 0.3f; Time.time < end;)
        {
            back.RebuildMesh();
            yield return null;
        }
        back.RebuildMesh();
        Assert.AreEqual(0.7f, Alpha(back, veil), 1e-4, "faded in");

        c.ResetSprite();
        Assert.AreEqual(-1, c.overlaySprite, "forgotten");
        c.ResetSprite();
        for (float end = Time.time + 0.3f; Time.time < end;)
        {
            back.RebuildMesh();
            yield return null;
        }
        back.RebuildMesh();
        Assert.AreEqual(live, fixture.LiveSprites(back), "faded out and removed");
        fixture.Done();
    }

    // New layers for the next match hand out the same sprite indices again: the old veil's index
    // must neither fade out a stranger nor stop the next veil from being made.
    [Test]
    void AVeilIsForgottenWithItsLayers()
    {
        PanelFixture fixture = new PanelFixture(2);
        MatchController c = fixture.controller;
        c.PreparePlayView();
        int oldVeil = c.overlaySprite;
        SpriteBatch oldBack = c.backSprites;

        c.backSprites = new SpriteBatch(PanelFixture.SpriteMaterial, null, 0, 64, 128, 64, false, true);
        int stranger = c.backSprites.AddSpriteAt(Vector3.zero, FrameTable.GetFrame(1));
        Assert.AreEqual(oldVeil, stranger, "the new batch hands out the old index");
        c.ResetSprite();
        Assert.AreEqual(0, c.backSprites.sprites[stranger].tweenCount, "the stranger is not faded");
        c.PreparePlayView();
        Assert.IsTrue(c.overlaySprite >= 0 && c.overlaySprite != stranger, "a new veil in the new layers");
        oldBack.Destroy();
        fixture.Done();
    }
}
