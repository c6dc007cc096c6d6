using VemtaEngine;

// The front-end screen: owns the front end's drawing objects (an entity manager, two picture
// batches and a text layer), shows the banner and runs the logo, title and main-menu states,
// which ask it for the next state on their own event channel. A level chosen from the menu is
// started at the screen's next step, never from inside the entity update that a chosen card runs
// in: starting a match leaves this screen, which disposes that very entity manager.
public class MenuScreen : IEventListener, IScreen
{
    const int EngineLayer = 8;
    const int BatchCapacity = 200;
    const int PictureAtlasSize = 2048;
    const int BackAtlasSize = 1024;
    const int EntityCapacity = 40;
    const int TextCapacity = 500;
    const int BannerKind = 3;
    const int BannerFrame = 2;
    const int BannerLayer = 1000;
    const int FilledFrames = 44;
    static readonly Vector3 PictureDepth = new Vector3(0f, 0f, 4500f);
    static readonly Vector3 BackDepth = new Vector3(0f, 0f, 4505f);
    static readonly Vector3 TextDepth = new Vector3(0f, 0f, 4445f);
    // The drawing objects of the menu that must outlive a scene load: the menu scene is loaded
    // while the menu shows.
    static readonly string[] KeptObjects =
    {
        GameNames.Objects.MenuPictureBatch, GameNames.Objects.MenuTextBatch, GameNames.Objects.MenuBackBatch,
        GameNames.Objects.MenuBatchScratch,
    };

    public ScreenHost host;
    public Camera camera;
    public EntityManager entities;
    public SpriteBatch sprites;
    public SpriteBatch backSprites;
    public SpriteLayer textLayer;
    public StateMachine machine;
    public LogoState logo;
    public TitleState title;
    public MainMenuState mainMenu;
    public Camera sceneCamera;
    public string name;
    public bool active;
    public int banner;
    public int level;
    // The level chosen from the menu and not started yet; 0 for none.
    public int requestedLevel;

    public MenuScreen(ScreenHost host, Camera camera)
    {
        banner = -1;
        name = GameNames.Objects.MenuScreenName;
        this.host = host;
        this.camera = camera;
        GameObject found = GameObject.Find(GameNames.Objects.SceneCamera);
        sceneCamera = found != null ? found.GetComponent(typeof(Camera)) as Camera : null;
        if (sceneCamera == null)
            Debug.LogError(GameNames.Logs.SceneCameraMissing + GameNames.Objects.SceneCamera);
    }

    public string GetName()
    {
        return name;
    }

    public void SetName(string name)
    {
        this.name = name;
    }

    public void Enter()
    {
        if (sceneCamera != null)
            sceneCamera.enabled = true;
        active = false;
        requestedLevel = 0;
        machine = new StateMachine(this);
        logo = new LogoState(this);
        title = new TitleState(this);
        mainMenu = new MainMenuState(this);
        BuildGraphics();
        RegisterFrames();
        BuildBanner();
        EventBus.Subscribe(this, FrontEvents.MenuKey);
        active = true;
    }

    public void Idle()
    {
    }

    public void Step()
    {
        if (!active)
            return;
        machine.Update();
        if (requestedLevel != 0)
        {
            int chosen = requestedLevel;
            requestedLevel = 0;
            host.StartMatch(chosen);
        }
    }

    public void Update()
    {
        if (!active)
            return;
        entities.Update();
        // Each mesh once: the text layer's rebuild is its batch's, and a second one in the same
        // frame would run the text's tweens (the title caption's fade) at twice their speed.
        textLayer.RebuildMesh();
        sprites.RebuildMesh();
        backSprites.RebuildMesh();
    }

    public void Leave()
    {
        if (entities != null)
            entities.DestroyEntity(banner);
        banner = -1;
        active = false;
        requestedLevel = 0;
        if (machine != null && machine.current != null)
            machine.current.Exit();
        DestroyGraphics();
        EventBus.Unsubscribe(this);
    }

    public void OnEvent(int eventIndex)
    {
        string eventName = FrontEvents.NameAt(eventIndex);
        if (eventName == GameNames.Events.LogoFinishedEvent || eventName == GameNames.Events.BackToTitleEvent)
            machine.ChangeState(title);
        else if (eventName == GameNames.Events.TitleFinishedEvent)
            machine.ChangeState(mainMenu);
    }

    public void ShowTitle()
    {
        machine.ChangeState(title);
    }

    public void ShowTitleChecked()
    {
        if (title != null)
            ShowTitle();
    }

    public void ShowLogo()
    {
        machine.ChangeState(logo);
    }

    public void ShowMainMenu()
    {
        if (machine.current != mainMenu)
            machine.ChangeState(mainMenu);
    }

    // The match starts at the next step (see the class comment); a second choice before it
    // replaces the first.
    public void StartLevel(int level)
    {
        this.level = level;
        requestedLevel = level;
    }

    public bool IsLevelUnlocked(int level)
    {
        return host.IsLevelUnlocked(level);
    }

    public EntityManager GetEntities()
    {
        return entities;
    }

    public SpriteBatch GetSprites()
    {
        return sprites;
    }

    public SpriteLayer GetTextLayer()
    {
        return textLayer;
    }

    // Entries 0 to 43 from the front end's atlas; the rest stay zero.
    public void RegisterFrames()
    {
        for (int i = 0; i < FilledFrames; ++i)
        {
            int at = i * 4;
            MenuFrameTable.Frames[i] = new FFrame(AtlasFrames.Menu[at], AtlasFrames.Menu[at + 1],
                                                  AtlasFrames.Menu[at + 2], AtlasFrames.Menu[at + 3]);
        }
    }

    void BuildGraphics()
    {
        string pictures = ScreenHost.LowDetail ? GameNames.Materials.FrontSpritesLow : GameNames.Materials.FrontSprites;
        sprites = new SpriteBatch(pictures, camera, EngineLayer, BatchCapacity, PictureAtlasSize, PictureAtlasSize,
                                  false, true);
        Place(sprites, PictureDepth, GameNames.Objects.MenuPictureBatch);
        backSprites = new SpriteBatch(GameNames.Materials.FrontBackSprites, camera, EngineLayer, BatchCapacity,
                                      BackAtlasSize, BackAtlasSize, false, true);
        Place(backSprites, BackDepth, GameNames.Objects.MenuBackBatch);
        entities = new EntityManager(EntityCapacity, camera, EngineLayer);
        textLayer = new SpriteLayer(GameNames.Fonts.Menu, TextCapacity, camera, EngineLayer, false);
        Place(textLayer.batch, TextDepth, GameNames.Objects.MenuTextBatch);
        ScreenBatches.KeepThroughLoads(KeptObjects);
    }

    static void Place(SpriteBatch batch, Vector3 depth, string objectName)
    {
        ScreenBatches.Place(batch, depth, objectName, GameNames.Objects.MenuBatchScratch);
    }

    void BuildBanner()
    {
        banner = entities.CreateEntity(BannerKind);
        if (banner < 0)
            return;
        int sprite = entities.AttachSprite(banner, sprites, Vector3.zero, MenuFrameTable.Frames[BannerFrame]);
        if (sprite >= 0)
            sprites.SetLayer(sprite, BannerLayer, false);
        entities.SetScale(banner, 1f);
        entities.entities[banner].position = MenuLayout.bannerPosition;
    }

    void DestroyGraphics()
    {
        if (textLayer != null)
            textLayer.Destroy();
        if (sprites != null)
            sprites.Destroy();
        if (backSprites != null)
            backSprites.Destroy();
        if (entities != null)
            entities.Dispose();
        entities = null;
        ScreenBatches.DestroyKept(KeptObjects);
    }
}
