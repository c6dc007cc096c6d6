using System.Collections.Generic;
using VemtaEngine;

// The big round panel in the middle of the table: a dial with a face. It shows a title, the
// ranking of the seated players, optional curved captions along the rim, two copies of its
// picture above and below the hub, and either the stage number or a three-star rating of the
// finished level; once built it turns so that the leading player's seat is at the bottom.
public class MatchPanel : RotaryDial
{
    public const int PlayFrame = 71;
    public const int ResultFrame = 72;
    public const int BadgeFrame = 74;
    public const int EmptyStar = 37;
    public const int FullStar = 38;
    public const int PerfectStar = 39;
    const int TextAlignCentre = 4;
    const float TitleScale = 0.55f;
    const int TitleTextLayer = 2;
    const int StageTextLayer = 2;
    const int StarLayer = 4;
    const int BadgeLayer = 5;
    const float BadgeTilt = -25f;
    const int CopyLayer = 1001;
    const float CopyDistance = 230f;
    const float CaptionScale = 0.4f;
    const int CaptionTextLayer = 5;
    const float TopArc = 0f;
    const float BottomArc = 180f;

    public ScoreWidget ranking;
    public string topCaption = string.Empty;
    public string bottomCaption = string.Empty;
    public Dictionary<int, FFrame> colourFrames = ColourFrames();
    public float captionRadius = 200f;
    public FFrame frame;
    // The three star pictures, left to right; -1 on panels without a rating.
    public int[] starSprites = { -1, -1, -1 };
    // The stage label's text sprite; -1 on panels with a rating.
    public int stageLabel = -1;

    public MatchPanel(MatchController context)
        : base(context)
    {
        BuildPanel();
    }

    public MatchPanel(MatchController context, FFrame frame)
        : base(context)
    {
        this.frame = frame;
        BuildPanel();
    }

    public MatchPanel(MatchController context, string top, string bottom, float radius)
        : base(context)
    {
        topCaption = (top ?? string.Empty).ToUpper();
        bottomCaption = (bottom ?? string.Empty).ToUpper();
        if (float.IsNaN(radius) || float.IsInfinity(radius))
            Debug.LogError(GameNames.Logs.PanelRadiusRefused + radius);
        else
            captionRadius = radius;
        BuildPanel();
    }

    static Dictionary<int, FFrame> ColourFrames()
    {
        Dictionary<int, FFrame> frames = new Dictionary<int, FFrame>(4);
        frames.Add(1, MenuFrameTable.GetFrame(35));
        frames.Add(2, MenuFrameTable.GetFrame(33));
        frames.Add(0, MenuFrameTable.GetFrame(32));
        frames.Add(3, MenuFrameTable.GetFrame(34));
        return frames;
    }

    void BuildPanel()
    {
        if (entityIndex < 0)
            return;
        AddStageLabel();
        AddStars();
        BuildFace();
        AddPictureCopies();
        FaceLeader();
    }

    public bool IsPlayFrame()
    {
        return SameRectangle(frame, FrameTable.GetFrame(PlayFrame));
    }

    public bool IsResultFrame()
    {
        return SameRectangle(frame, FrameTable.GetFrame(ResultFrame));
    }

    static bool SameRectangle(FFrame a, FFrame b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }

    public void FaceLeader()
    {
        PlayerSlot leader = context.GetLeader();
        if (leader != null)
            SetAngle(ClockAngle(leader.seatTransform.x, leader.seatTransform.y));
    }

    public virtual void BuildFace()
    {
        string title = IsPlayFrame() || IsResultFrame() ? GameNames.Texts.PanelTitleResults
                                                         : GameNames.Texts.PanelTitleMenu;
        AddLabel(title, PanelLayout.title, TitleScale, TitleTextLayer);

        ranking = new ScoreWidget(Mathf.Max(context.playerCount, 0), entityIndex, entities, context.frontSprites,
                                  textLayer, PanelLayout.ranking, true);
        for (int i = 0; i < context.slots.Count; ++i)
        {
            PlayerSlot slot = context.slots[i];
            FFrame picture;
            if (slot == null || !slot.ready || !colourFrames.TryGetValue(slot.seatColour, out picture))
                continue;
            if (ranking.used >= ranking.count)
                break;
            ranking.Add(slot.seatColour, picture, slot.score);
            ranking.marks[slot.seatColour] = IsNewRecord(slot.seatColour);
        }
        ranking.Build();

        if (topCaption.Length > 0)
            AddCaption(topCaption, TopArc, false);
        if (bottomCaption.Length > 0)
            AddCaption(bottomCaption, BottomArc, true);
    }

    bool IsNewRecord(int colour)
    {
        bool mark;
        return context.host != null && context.host.newRecords.TryGetValue(colour, out mark) && mark;
    }

    // The stage number from the level's wave runner; stage 1 when the level has none.
    public void AddStageLabel()
    {
        if (IsPlayFrame())
            return;
        int stage = 1;
        GameObject stageObject = GameObject.Find(GameNames.Objects.WaveRunner);
        WaveRunner runner = stageObject != null ? stageObject.GetComponent(typeof(WaveRunner)) as WaveRunner : null;
        if (runner != null)
            stage = Mathf.Max(runner.waveIndex + 1, 1);
        else
            Debug.LogError(GameNames.Logs.PanelStageMissing + GameNames.Objects.WaveRunner);

        if (context.survival && context.newBestWave)
            AddBadge();
        stageLabel = AddLabel(GameNames.Texts.StagePrefix + stage, PanelLayout.stageLabel,
                              PanelLayout.stageLabelScale, StageTextLayer);
    }

    // The star rating of the level's completion; no stars when the level has no progress meter.
    public void AddStars()
    {
        if (!IsPlayFrame())
            return;
        ProgressMeter meter = context.levelObject != null
            ? context.levelObject.GetComponent(typeof(ProgressMeter)) as ProgressMeter : null;
        if (meter == null)
        {
            Debug.LogError(GameNames.Logs.PanelProgressMissing + GameNames.Objects.CentralObject);
            return;
        }
        int[] stars = StarFrames(meter.GetFraction());
        Vector3[] offsets = { PanelLayout.star1, PanelLayout.star2, PanelLayout.star3 };
        for (int k = 0; k < 3; ++k)
            starSprites[k] = AddPicture(offsets[k], MenuFrameTable.GetFrame(stars[k]), StarLayer);

        if (context.host != null)
        {
            if (context.host.medalImproved)
                AddBadge();
            context.host.medalImproved = false;
        }
    }

    // The menu-atlas pictures of the three stars for a completion fraction: one full star per
    // medal step, three perfect stars for the whole level.
    public static int[] StarFrames(float fraction)
    {
        switch (ScreenHost.MedalOf(fraction))
        {
        case 4: return new[] { PerfectStar, PerfectStar, PerfectStar };
        case 3: return new[] { FullStar, FullStar, FullStar };
        case 2: return new[] { FullStar, FullStar, EmptyStar };
        case 1: return new[] { FullStar, EmptyStar, EmptyStar };
        default: return new[] { EmptyStar, EmptyStar, EmptyStar };
        }
    }

    public void AddPictureCopies()
    {
        int above = AddPicture(new Vector3(0f, CopyDistance, 0f), frame, CopyLayer);
        if (above >= 0)
            sprites.SetRotation(above, new Vector3(0f, 0f, 90f));
        int below = AddPicture(new Vector3(0f, -CopyDistance, 0f), frame, CopyLayer);
        if (below >= 0)
            sprites.SetRotation(below, new Vector3(0f, 0f, -90f));
    }

    void AddBadge()
    {
        int badge = AddPicture(PanelLayout.badge, FrameTable.GetFrame(BadgeFrame), BadgeLayer);
        if (badge >= 0)
            sprites.SetRotation(badge, new Vector3(0f, 0f, BadgeTilt));
    }

    int AddPicture(Vector3 offset, FFrame picture, int layer)
    {
        int sprite = entities.AttachSprite(entityIndex, sprites, offset, picture);
        if (sprite >= 0)
            sprites.SetLayer(sprite, layer, false);
        return sprite;
    }

    int AddLabel(string text, Vector3 offset, float scale, int layer)
    {
        int label = textLayer.AddText(text, offset.x, offset.y, offset.z, scale, TextAlignCentre, TextAlignCentre);
        LinkText(label, layer);
        return label;
    }

    void AddCaption(string text, float arcAngle, bool reversed)
    {
        int label = textLayer.AddArcText(text, 0f, 0f, 0f, CaptionScale, captionRadius, arcAngle, 0, reversed,
                                         TextAlignCentre);
        LinkText(label, CaptionTextLayer);
    }

    void LinkText(int label, int layer)
    {
        if (label < 0)
            return;
        textLayer.batch.SetLayer(label, layer, false);
        entities.LinkSprite(entityIndex, label, textLayer.batch);
    }
}
