using VemtaEngine;

// What the picture buttons share: the press feedback (the entity shrinks a little while a finger
// holds it and springs back on release) and the click (a sound, then the event posted once the
// button has sprung back).
public static class PressFeedback
{
    public const int EventKey = 4;
    const float Duration = 0.05f;
    const float ClickDelay = 0.05f;

    // From the resting scale to factor × it, after stopping the entity's running tweens.
    public static void Shrink(EntityManager entities, int entity, float scale, float factor)
    {
        Tween(entities, entity, scale, scale * factor);
    }

    public static void Restore(EntityManager entities, int entity, float scale, float factor)
    {
        Tween(entities, entity, scale * factor, scale);
    }

    static void Tween(EntityManager entities, int entity, float from, float to)
    {
        if (entity < 0)
            return;
        entities.StopTweens(entity);
        entities.AddTween(entity, EntityManager.TweenScale, 0, new Vector3(from, 0f, 0f), new Vector3(to, 0f, 0f),
                          Duration, 0f);
    }

    // Leaving the match has a click of its own.
    public static void PlayClick(string eventName)
    {
        bool leaving = eventName == GameNames.Events.LeaveMatchEvent || eventName == GameNames.Events.QuitMatchEvent;
        SoundChannels.PlayPooled(Resources.Load(leaving ? GameNames.Sounds.LeaveClick : GameNames.Sounds.PushClick)
                                 as AudioClip);
    }

    public static void PostClick(string eventName)
    {
        EventBus.Post(EventKey, eventName, 0, 1f, Vector3.zero, ClickDelay);
    }

    // A scale or angle that is not a finite number is logged and left unapplied.
    public static bool Refused(float value)
    {
        if (!float.IsNaN(value) && !float.IsInfinity(value))
            return false;
        Debug.LogError(GameNames.Logs.ButtonValueRefused + value);
        return true;
    }

    // The touch circle of a button scaled to s: half its picture's width in layout units, so
    // PixelScale screen pixels each.
    public static void SetTouchScale(EntityManager entities, int entity, float s, float halfWidth)
    {
        if (entity >= 0)
            entities.SetTouchRadius(entity, s * halfWidth * ScreenHost.PixelScale, true);
    }
}
