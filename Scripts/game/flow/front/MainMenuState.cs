using VemtaEngine;

// The main menu: the strip of level cards (levels 1, 2, 3, 4, 6, 5, then the link card) and a
// badge with the best survival score.
public class MainMenuState : FlowState
{
    const int CardCount = 7;
    const int EntityKind = 9;
    const int BadgeFrame = 18;
    const int BadgeLayer = 1;
    const int BadgeTextLayer = 2;
    const float BadgeTextScale = 0.4f;
    static readonly int[] CardLevels = { 1, 2, 3, 4, 6, 5 };
    static readonly Vector3 BadgeTurn = new Vector3(0f, 0f, 180f);
    static readonly Vector3 BadgeTextOffset = new Vector3(0f, -5f, 0f);
    static readonly EventNameTable s_Cases = new EventNameTable(GameNames.Events.StartGame);

    public MenuScreen owner;
    public Carousel strip;
    public int titleEntity;

    public MainMenuState(MenuScreen owner)
    {
        this.owner = owner;
        titleEntity = -1;
        strip = new Carousel(owner, CardCount);
    }

    public override void Enter(object unused)
    {
        FrontEvents.StartMenuMusic();
        Listen();
        for (int i = 0; i < CardLevels.Length; ++i)
            strip.SetItem(i, new LevelCard(strip, CardLevels[i]));
        strip.SetItem(CardLevels.Length, new LinkCarouselItem(strip));
        strip.MakeVisual();
        BuildBadge();
    }

    void BuildBadge()
    {
        EntityManager entities = owner.entities;
        titleEntity = entities.CreateEntity(EntityKind);
        if (titleEntity < 0)
            return;
        int picture = entities.AttachSprite(titleEntity, owner.sprites, Vector3.zero,
                                            MenuFrameTable.Frames[BadgeFrame]);
        if (picture >= 0)
        {
            owner.sprites.SetLayer(picture, BadgeLayer, false);
            owner.sprites.SetRotation(picture, BadgeTurn);
        }
        string caption = GameNames.Texts.MenuBadge + owner.host.preferences.GetInt(GameNames.Prefs.BestWaveScoreKey);
        SpriteLayer text = owner.textLayer;
        int label = text.AddText(caption, BadgeTextOffset.x, BadgeTextOffset.y, BadgeTextOffset.z, BadgeTextScale, 4, 4);
        if (label >= 0)
        {
            text.batch.SetLayer(label, BadgeTextLayer, false);
            entities.LinkSprite(titleEntity, label, text.batch);
        }
        entities.entities[titleEntity].position = MenuLayout.badgePosition;
    }

    public override void Execute()
    {
    }

    // The badge goes with the strip: the title, entered from here, shows no badge.
    public override void Exit()
    {
        strip.DestroyVisual();
        if (titleEntity >= 0)
            owner.entities.DestroyEntity(titleEntity);
        titleEntity = -1;
        StopListening();
    }

    protected override EventNameTable HandledEvents()
    {
        return s_Cases;
    }

    protected override void OnNamedEvent(int eventCase)
    {
        owner.StartLevel(1);
    }
}
