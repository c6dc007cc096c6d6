using VemtaEngine;

// The frame time the short effects step by: at most 0.1 s, so a long frame never jumps an effect
// ahead by more than that.
public static class EffectClock
{
    const float LongestStep = 0.1f;

    public static float Step()
    {
        return Mathf.Min(Time.deltaTime, LongestStep);
    }
}
