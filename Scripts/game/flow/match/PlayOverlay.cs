using VemtaEngine;

// The dark veil that the end-of-level and menu views fade in over the match and out again. It is
// stretched over the whole view: its atlas picture is only a small patch. The sprite belongs to
// the back batch it was made in; once the match builds new layers its index names some other
// sprite of the new batch, so it is forgotten rather than faded.
public partial class MatchController
{
    public const int OverlayFrame = 62;
    const int OverlayLayer = -10;
    const float OverlayDepth = 1000f;
    const float OverlayAlpha = 0.7f;
    const float OverlayFadeSeconds = 0.2f;
    const int OverlayTweenAlpha = 5;
    const int OverlayEaseLinear = 0;
    static readonly Color OverlayColour = new Color(0.05f, 0f, 0f, 1f);

    SpriteBatch m_OverlayBatch;

    public void PreparePlayView()
    {
        Asked("PreparePlayView", 0);
        ForgetStaleOverlay();
        if (overlaySprite != -1 || backSprites == null)
            return;
        int sprite = backSprites.AddSpriteAt(Vector3.zero, FrameTable.GetFrame(OverlayFrame));
        if (sprite < 0)
            return;
        overlaySprite = sprite;
        m_OverlayBatch = backSprites;
        float unit = backSprites.unitScale > 0f ? backSprites.unitScale : 1f;
        backSprites.SetSize(sprite, Screen.width * ScreenHost.LayoutScale / unit,
                            Screen.height * ScreenHost.LayoutScale / unit);
        backSprites.SetVertexColorsDefault(sprite, OverlayColour, false);
        backSprites.SetLayer(sprite, OverlayLayer, false);
        backSprites.SetPosition(sprite, new Vector3(0f, 0f, OverlayDepth), true);
        backSprites.SetAlpha(sprite, 0f);
        backSprites.AddTween(sprite, OverlayTweenAlpha, OverlayEaseLinear, Vector3.zero,
                             new Vector3(OverlayAlpha, 0f, 0f), OverlayFadeSeconds, 0f);
    }

    public void ResetSprite()
    {
        Asked("ResetSprite", 0);
        ForgetStaleOverlay();
        if (overlaySprite == -1)
            return;
        backSprites.StopTweens(overlaySprite);
        backSprites.AddTween(overlaySprite, OverlayTweenAlpha, OverlayEaseLinear, new Vector3(OverlayAlpha, 0f, 0f),
                             Vector3.zero, OverlayFadeSeconds, 0f, true);
        overlaySprite = -1;
        m_OverlayBatch = null;
    }

    void ForgetStaleOverlay()
    {
        if (overlaySprite != -1 && (m_OverlayBatch == null || m_OverlayBatch != backSprites))
            overlaySprite = -1;
    }
}
