using VemtaEngine;

// A seated player's level (0, 1 or 2) as one of three bar pictures, with the progress within the
// level as a fill growing from the bar's left end. Every update animates: a pulse and a flash, or,
// when the level changed, a ghost of the old bar growing (up) or shrinking (down) as it fades.
// The fill's width is set by rewriting two shared frame-table rectangles before each build.
public class LevelBar
{
    const int FirstBarFrame = 37;
    const int FlashFrame = 42;
    const int FillFrame = 41;
    const int SpareFillFrame = 40;
    const int LevelCount = 3;
    const float FillSteps = 130f;
    const int FillMinWidth = 37;
    const float BarLength = 219f;
    const int GhostLayer = 99, BarLayer = 100, FillLayer = 101, FlashLayer = 103;
    const int ScaleTween = 2, AlphaTween = 5;
    const int EaseQuadInOut = 1, EaseCubicInOut = 4;
    static readonly Vector3 One = new Vector3(1f, 1f, 1f);

    public MatchController owner;
    public Vector3 offset = Vector3.zero;
    public EntityTransform seatTransform;
    public float scale;
    public float tilt;
    public Vector3 position;
    public Quaternion seatRotation;
    public Quaternion tiltRotation;
    public int level;
    public float progress;
    public int levelSprite = -1;
    public int fillSprite = -1;
    public bool changed;
    public int flashSprite = -1;
    public bool animate = true;
    public bool rising = true;
    public int previousLevel;
    public float alpha = 0.65f;

    public LevelBar(MatchController owner, EntityTransform seatTransform)
    {
        this.owner = owner;
        this.seatTransform = seatTransform;
        scale = seatTransform.scale;
        // With three or four players the bars lean so that neighbouring seats' bars keep apart.
        tilt = seatTransform.rotation + (owner.playerCount < 3 ? SeatLayout.barTilt : SeatLayout.crowdedBarTilt);
        position = new Vector3(seatTransform.x, seatTransform.y, seatTransform.z);
        seatRotation = Quaternion.AngleAxis(seatTransform.rotation, new Vector3(0f, 0f, 1f));
        tiltRotation = Quaternion.AngleAxis(tilt, new Vector3(0f, 0f, 1f));
        Build();
    }

    public void SetLevel(int n)
    {
        previousLevel = level;
        if (n != level)
            changed = true;
        rising = n > level;
        level = n;
    }

    public void SetAnimate(bool value)
    {
        animate = value;
    }

    public void SetProgress(float value)
    {
        progress = value;
    }

    public Vector3 GetAnchor()
    {
        return position + seatRotation * offset * scale;
    }

    static bool IsBarLevel(int n)
    {
        return n >= 0 && n < LevelCount;
    }

    // The fill's width step: 130 steps over the level, truncated; progress that is not a number
    // or lies outside 0 to 1 fills nothing or everything.
    static int FillStep(float progress)
    {
        if (!(progress > 0f))
            return 0;
        return progress >= 1f ? (int)FillSteps : (int)(FillSteps * progress);
    }

    public void Build()
    {
        SpriteBatch batch = owner.backSprites;
        int p = FillStep(progress);
        FrameTable.SetFrame(FillFrame, new FFrame(387, 773, p + FillMinWidth, 120));
        FrameTable.SetFrame(SpareFillFrame, new FFrame(642, 773, p + FillMinWidth, 120));
        // No bar picture exists for other levels: nothing is drawn, and no ghost of one follows.
        if (!IsBarLevel(level))
        {
            levelSprite = fillSprite = -1;
            changed = false;
            return;
        }
        Vector3 fillOffset = new Vector3(-0.5f * BarLength + 0.5f * p, 0f, 0f) * scale;
        Vector3 anchor = GetAnchor();
        levelSprite = batch.AddSpriteAt(anchor, FrameTable.GetFrame(FirstBarFrame + level));
        fillSprite = batch.AddSpriteAt(anchor + tiltRotation * fillOffset, FrameTable.GetFrame(FillFrame));
        Vector3 turn = new Vector3(0f, 0f, tilt);
        if (fillSprite != -1)
        {
            batch.RotateBy(fillSprite, turn);
            batch.SetLayer(fillSprite, FillLayer, false);
            batch.SetAlpha(fillSprite, alpha);
        }
        // A full batch gives no bar: like the ring, the widget skips what it cannot draw.
        if (levelSprite == -1)
        {
            changed = false;
            return;
        }
        batch.RotateBy(levelSprite, turn);
        batch.SetLayer(levelSprite, BarLayer, false);
        batch.SetAlpha(levelSprite, alpha);

        if (changed)
        {
            changed = false;
            if (IsBarLevel(previousLevel))
                AddGhost(batch, anchor, turn);
            return;
        }
        Pulse(batch, anchor, turn);
    }

    // The old bar grows to 10 (level up) or shrinks to 0.01 (level down) over a second while it
    // fades, and goes when its growth ends; the new bar gets no pulse.
    void AddGhost(SpriteBatch batch, Vector3 anchor, Vector3 turn)
    {
        const float d = 1f;
        Vector3 target = new Vector3(rising ? 10f : 0.01f, 0f, 0f);
        int ghost = batch.AddSpriteAt(anchor, FrameTable.GetFrame(FirstBarFrame + previousLevel));
        if (ghost == -1)
            return;
        batch.RotateBy(ghost, turn);
        batch.SetLayer(ghost, GhostLayer, false);
        batch.AddTween(ghost, ScaleTween, EaseCubicInOut, One, target, d, 0.1f, true);
        batch.AddTween(ghost, AlphaTween, EaseCubicInOut, One, Vector3.zero, d, 0f);
    }

    // A 0.3 s pulse, up to 1.3 with a flash and a blink of the fill when animating, down to 0.4
    // without either.
    void Pulse(SpriteBatch batch, Vector3 anchor, Vector3 turn)
    {
        const float d = 0.15f;
        Vector3 target = new Vector3(animate ? 1.3f : 0.4f, 0f, 0f);
        PulseScale(batch, levelSprite, target, d);
        if (animate)
            flashSprite = batch.AddSpriteAt(anchor, FrameTable.GetFrame(FlashFrame));
        if (animate && flashSprite != -1)
        {
            batch.RotateBy(flashSprite, turn);
            batch.SetLayer(flashSprite, FlashLayer, false);
            batch.SetAlpha(flashSprite, 0f);
            PulseScale(batch, flashSprite, target, d);
            batch.AddTween(flashSprite, AlphaTween, EaseCubicInOut, Vector3.zero, One, 0.05f, 0f);
            batch.AddTween(flashSprite, AlphaTween, EaseCubicInOut, One, Vector3.zero, d, 2f * d - 0.05f);
        }
        if (fillSprite == -1)
            return;
        PulseScale(batch, fillSprite, target, d);
        Vector3 shown = new Vector3(alpha, 0f, 0f);
        batch.AddTween(fillSprite, AlphaTween, EaseQuadInOut, shown, Vector3.zero, 0.05f, 0f);
        batch.AddTween(fillSprite, AlphaTween, EaseQuadInOut, Vector3.zero, shown, 0.05f, 2f * d - 0.05f);
    }

    static void PulseScale(SpriteBatch batch, int sprite, Vector3 target, float d)
    {
        batch.AddTween(sprite, ScaleTween, EaseCubicInOut, One, target, d, 0f);
        batch.AddTween(sprite, ScaleTween, EaseCubicInOut, target, One, d, d);
    }

    public void Clear()
    {
        Remove(levelSprite);
        Remove(flashSprite);
        Remove(fillSprite);
        levelSprite = flashSprite = fillSprite = -1;
    }

    void Remove(int sprite)
    {
        if (sprite == -1)
            return;
        owner.backSprites.StopTweens(sprite);
        owner.backSprites.RemoveSprite(sprite);
    }

    public void Update(int level, float progress, bool animate)
    {
        Clear();
        SetLevel(level);
        this.progress = progress;
        this.animate = animate;
        Build();
    }

    public void Rebuild()
    {
        Clear();
        Build();
    }
}
