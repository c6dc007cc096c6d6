using VemtaEngine;

// The spinning logo: it grows in while turning once, turns and shrinks away after a second, and
// hands over to the title after two.
public class LogoState : FlowState
{
    const int EntityKind = 9;
    const int LogoFrame = 1;
    const float LogoScale = 2f;
    const int SpriteTweenScale = 2;
    const int SpriteTweenRotation = 7;
    const int EaseLinear = 0;
    const int EaseBounce = 5;
    const float TurnTime = 1f;
    static readonly Vector3 LabelPosition = new Vector3(0f, 350f, 0f);
    const int SpinOutCase = 0;
    static readonly EventNameTable s_Cases = new EventNameTable(GameNames.Events.LogoSpinOut, GameNames.Events.LogoDone);

    public MenuScreen owner;
    public int entity = -1;
    public int sprite = -1;
    public int label = -1;

    public LogoState(MenuScreen owner)
    {
        this.owner = owner;
    }

    public override void Enter(object unused)
    {
        EntityManager entities = owner.entities;
        entity = entities.CreateEntity(EntityKind);
        if (entity >= 0)
        {
            sprite = entities.AttachSprite(entity, owner.sprites, Vector3.zero, MenuFrameTable.Frames[LogoFrame]);
            entities.SetScale(entity, LogoScale);
        }
        if (sprite >= 0)
        {
            owner.sprites.AddTween(sprite, SpriteTweenScale, EaseLinear, Vector3.zero,
                                      new Vector3(LogoScale, 0f, 0f), TurnTime, 0f);
            owner.sprites.AddTween(sprite, SpriteTweenRotation, EaseBounce, new Vector3(0f, 0f, 360f),
                                      Vector3.zero, TurnTime, 0f);
        }
        Listen();
        EventBus.Post(FrontEvents.StateKey, GameNames.Events.LogoSpinOut, -1, 1f, Vector3.zero, 1f);
        EventBus.Post(FrontEvents.StateKey, GameNames.Events.LogoDone, -1, 1f, Vector3.zero, 2f);
        label = owner.textLayer.AddText(GameNames.Texts.LogoLabel, LabelPosition.x, LabelPosition.y, LabelPosition.z,
                                        1f, 4, 4);
    }

    public override void Execute()
    {
    }

    public override void Exit()
    {
        if (label >= 0)
            owner.textLayer.RemoveText(label);
        label = -1;
        if (entity >= 0)
            owner.entities.DestroyEntity(entity);
        entity = -1;
        sprite = -1;
        StopListening();
    }

    protected override EventNameTable HandledEvents()
    {
        return s_Cases;
    }

    protected override void OnNamedEvent(int eventCase)
    {
        if (eventCase == SpinOutCase)
        {
            if (sprite < 0)
                return;
            owner.sprites.AddTween(sprite, SpriteTweenRotation, EaseBounce, Vector3.zero,
                                      new Vector3(0f, 0f, 360f), TurnTime, 0f);
            owner.sprites.AddTween(sprite, SpriteTweenScale, EaseLinear, new Vector3(LogoScale, 0f, 0f),
                                      Vector3.zero, TurnTime, 0f);
        }
        else
        {
            EventBus.Send(FrontEvents.MenuKey, GameNames.Events.LogoFinishedEvent);
        }
    }
}
