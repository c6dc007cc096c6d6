using VemtaEngine;

// What the small touch buttons share: one entity of the screen's entity manager that the button
// controls, press feedback as a scale tween of that entity, and the guard that ignores a press
// coming within 0.25 s of the last accepted release.
public class TouchButton : HostedEntityBehaviour
{
    public const int ButtonEntityKind = 9;
    public const int TweenScale = 2;
    public const int EaseLinear = 0;
    public const int EaseBounceOut = 5;
    public const float GuardSeconds = 0.25f;

    public TouchButton(object initialiser, EntityManager manager)
        : base(initialiser)
    {
        owner = manager;
    }

    // Creates the button's entity and makes this button its controller.
    protected void CreateEntity()
    {
        entityIndex = owner.CreateEntity(ButtonEntityKind);
        owner.AttachBehaviour(entityIndex, this);
    }

    protected void ScaleTween(float from, float to, int ease, float seconds, bool stopFirst)
    {
        if (entityIndex < 0)
            return;
        if (stopFirst)
            owner.StopTweens(entityIndex);
        owner.AddTween(entityIndex, TweenScale, ease, new Vector3(from, 0f, 0f), new Vector3(to, 0f, 0f), seconds, 0f);
    }

    protected static bool PassesGuard(float lastRelease)
    {
        return (double)lastRelease + GuardSeconds < (double)Time.time;
    }

    public void SetPosition(Vector3 position)
    {
        if (entityIndex >= 0)
            owner.entities[entityIndex].position = position;
    }

    public void SetAngle(float degrees)
    {
        if (entityIndex >= 0)
            owner.SetRotation(entityIndex, new Vector3(0f, 0f, degrees));
    }

    protected static void PlayClick()
    {
        SoundChannels.PlayPooled(Resources.Load(GameNames.Sounds.Click) as AudioClip);
    }
}
