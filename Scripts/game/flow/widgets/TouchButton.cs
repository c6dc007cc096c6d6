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

    // The press feedback: the factor the pressed button scales to, the tween's ease and length,
    // and whether running tweens stop first.
    readonly float m_PressedFactor;
    readonly int m_Ease;
    readonly float m_Seconds;
    readonly bool m_StopsFirst;

    public TouchButton(object initialiser, EntityManager manager, float pressedFactor, int ease, float seconds,
                       bool stopsFirst)
        : base(initialiser)
    {
        owner = manager;
        m_PressedFactor = pressedFactor;
        m_Ease = ease;
        m_Seconds = seconds;
        m_StopsFirst = stopsFirst;
    }

    // Creates the button's entity and makes this button its controller.
    protected void CreateEntity()
    {
        entityIndex = owner.CreateEntity(ButtonEntityKind);
        owner.AttachBehaviour(entityIndex, this);
    }

    // Buttons that report to an owner: every press, and exactly one release wherever the finger
    // lets go.
    protected void ReportingTouch(int touchEvent, bool pressed, float scale)
    {
        switch (touchEvent)
        {
        case 0:
            PressIn(scale);
            Pressed();
            break;
        case 1:
        case 2:
            if (!pressed)
                break;
            PressOut(scale);
            Released();
            break;
        case 3:
        case 4:
            FollowSlide(touchEvent, pressed, scale);
            break;
        }
    }

    // Buttons behind the press guard; returns the new last release time. A release off the button
    // counts only where releasesOutside is set.
    protected float GuardedTouch(int touchEvent, bool pressed, float scale, float lastRelease, bool releasesOutside)
    {
        switch (touchEvent)
        {
        case 0:
            if (PassesGuard(lastRelease))
                PressIn(scale);
            break;
        case 1:
        case 2:
            if ((touchEvent == 2 && !releasesOutside) || !PassesGuard(lastRelease))
                break;
            if (pressed)
            {
                PressOut(scale);
                Released();
            }
            return Time.time;
        case 3:
        case 4:
            FollowSlide(touchEvent, pressed, scale);
            break;
        }
        return lastRelease;
    }

    protected virtual void Pressed()
    {
    }

    protected virtual void Released()
    {
    }

    void PressIn(float scale)
    {
        ScaleTween(scale, m_PressedFactor * scale);
    }

    void PressOut(float scale)
    {
        ScaleTween(m_PressedFactor * scale, scale);
    }

    // A held finger sliding back onto the button (event 3) or off it (event 4).
    void FollowSlide(int touchEvent, bool pressed, float scale)
    {
        if (!pressed)
            return;
        if (touchEvent == 3)
            PressIn(scale);
        else if (touchEvent == 4)
            PressOut(scale);
    }

    void ScaleTween(float from, float to)
    {
        if (entityIndex < 0)
            return;
        if (m_StopsFirst)
            owner.StopTweens(entityIndex);
        owner.AddTween(entityIndex, TweenScale, m_Ease, new Vector3(from, 0f, 0f), new Vector3(to, 0f, 0f), m_Seconds, 0f);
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
