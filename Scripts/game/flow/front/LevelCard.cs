using VemtaEngine;

// The strip's card for one level: its picture, title, lock, medals (or, for the survival level,
// its best wave) and best scores, drawn on the menu's back batch. A click on an unlocked level
// starts it; a click on the locked survival level unlocks it.
public class LevelCard : CarouselItem
{
    const int EntityKind = 9;
    const int SurvivalLevel = 5;
    const int PlateFrame = 31;
    const int LockFrame = 36;
    const int WaveBadgeFrame = 40;
    const int MedalNotEarned = 37;
    const int MedalEarned = 38;
    const int MedalFull = 39;
    const int PictureLayer = 2;
    const int LockLayer = 4;
    const int PlateLayer = 1;
    const int BadgeLayer = 3;
    const int MedalLayer = 4;
    const int TextLayer = 2;
    const int AlignLeft = 0;
    const int AlignCentre = 4;
    const float TitleScale = 0.6f;
    const float WaveScale = 0.55f;
    const float CaptionScale = 0.5f;
    const float LockLineScale = 0.4f;
    const float ClickInterval = 0.25f;
    const int ScoreRows = 4;

    static readonly int[] LevelPictures = { 26, 27, 28, 29, 30, 43 };
    // Best scores are listed in this order of seat colours, each with its colour's medal.
    static readonly int[] ScoreColours = { 1, 2, 0, 3 };
    static readonly int[] ColourMedals = { 32, 35, 33, 34 };

    public string title;
    public string lockLine1;
    public string lockLine2;
    public ScoreWidget scores;
    public int level;
    public FFrame picture;
    public int lockSprite;
    public int lockText1 = -1;
    public int lockText2 = -1;
    public float lastClick;

    public LevelCard(Carousel strip, int level)
        : base(strip)
    {
        lockSprite = -1;
        sprites = strip.owner.backSprites;
        this.level = level;
        title = LevelTables.LevelName(level);
        lockLine1 = LevelTables.ModeText(level, 1);
        lockLine2 = LevelTables.ModeText(level, 2);
        int pictureFrame = level >= 1 && level <= LevelPictures.Length ? LevelPictures[level - 1] : LevelPictures[0];
        picture = MenuFrameTable.Frames[pictureFrame];
        MakeVisual();
    }

    MenuScreen Menu
    {
        get { return strip.owner; }
    }

    // The medal frames for a best completion fraction: the medal ladder of the progress store.
    public static void MedalFrames(float completion, int[] frames)
    {
        int a = MedalNotEarned, b = MedalNotEarned, c = MedalNotEarned;
        if (completion >= 1f)
            a = b = c = MedalFull;
        else if (completion >= 0.9f)
            a = b = c = MedalEarned;
        else if (completion >= 0.65f)
            a = b = MedalEarned;
        else if (completion >= 0.25f)
            a = MedalEarned;
        frames[0] = a;
        frames[1] = b;
        frames[2] = c;
    }

    public void MakeVisual()
    {
        entity = entities.CreateEntity(EntityKind);
        if (entity < 0)
            return;
        bool unlocked = Menu.IsLevelUnlocked(level);
        AddPicture(picture, CardLayout.picture, PictureLayer);
        if (!unlocked)
            lockSprite = AddPicture(MenuFrameTable.Frames[LockFrame], CardLayout.picture, LockLayer);
        AddPicture(MenuFrameTable.Frames[PlateFrame], CardLayout.plate, PlateLayer);
        AddText(title, CardLayout.title, TitleScale, AlignCentre);
        if (level == SurvivalLevel)
        {
            int bestWave = Menu.host.preferences.GetInt(GameNames.Prefs.BestWaveKey);
            AddText(bestWave.ToString(), CardLayout.waveText, WaveScale, AlignLeft);
            AddPicture(MenuFrameTable.Frames[WaveBadgeFrame], CardLayout.waveBadge, BadgeLayer);
        }
        else
        {
            int[] medals = new int[3];
            MedalFrames(Menu.host.GetCompletion(level), medals);
            AddPicture(MenuFrameTable.Frames[medals[0]], CardLayout.medal1, MedalLayer);
            AddPicture(MenuFrameTable.Frames[medals[1]], CardLayout.medal2, MedalLayer);
            AddPicture(MenuFrameTable.Frames[medals[2]], CardLayout.medal3, MedalLayer);
        }
        if (unlocked)
        {
            AddText(GameNames.Texts.CardCaption, CardLayout.caption, CaptionScale, AlignCentre);
            AddBestScores();
        }
        else
        {
            lockText1 = AddText(lockLine1, CardLayout.lockLine1, LockLineScale, AlignCentre);
            lockText2 = AddText(lockLine2, CardLayout.lockLine2, LockLineScale, AlignCentre);
        }
    }

    public void AddBestScores()
    {
        if (entity < 0)
            return;
        scores = new ScoreWidget(ScoreRows, entity, entities, sprites, textLayer, CardLayout.bestScores, false);
        for (int i = 0; i < ScoreColours.Length; ++i)
        {
            int colour = ScoreColours[i];
            scores.Add(colour, MenuFrameTable.Frames[ColourMedals[colour]], Menu.host.GetBestScore(colour, level));
        }
        scores.Build();
    }

    public override Vector2 GetSize()
    {
        FFrame plate = MenuFrameTable.Frames[PlateFrame];
        return new Vector2(plate.width, plate.height);
    }

    public override void OnItemEvent(int kind, bool flag, int touchId)
    {
        if (kind != 1 || !(Time.time > lastClick + ClickInterval))
            return;
        if (flag)
        {
            SoundChannels.PlayPooled(Resources.Load(GameNames.Sounds.LevelCardClick) as AudioClip);
            if (Menu.IsLevelUnlocked(level))
                Menu.StartLevel(level);
            else if (level == SurvivalLevel)
                UnlockSurvival();
        }
        lastClick = Time.time;
    }

    public override void OnActivate()
    {
    }

    void UnlockSurvival()
    {
        Menu.host.UnlockLevel(SurvivalLevel);
        Debug.Log(GameNames.Logs.SurvivalUnlocked);
        Application.OpenURL(GameNames.Web.SiteAddress);
        RemoveSprite(sprites, ref lockSprite);
        RemoveSprite(textLayer.batch, ref lockText1);
        RemoveSprite(textLayer.batch, ref lockText2);
        AddBestScores();
    }

    static void RemoveSprite(SpriteBatch batch, ref int sprite)
    {
        if (sprite >= 0)
            batch.RemoveSprite(sprite);
        sprite = -1;
    }

    int AddPicture(FFrame frame, Vector3 at, int layer)
    {
        int sprite = entities.AttachSprite(entity, sprites, at, frame);
        if (sprite >= 0)
            sprites.SetLayer(sprite, layer, false);
        return sprite;
    }

    int AddText(string text, Vector3 at, float scale, int hAlign)
    {
        int sprite = textLayer.AddText(text, at.x, at.y, at.z, scale, hAlign, AlignCentre);
        if (sprite < 0)
            return -1;
        textLayer.batch.SetLayer(sprite, TextLayer, false);
        entities.LinkSprite(entity, sprite, textLayer.batch);
        return sprite;
    }
}
