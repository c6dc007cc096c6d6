using VemtaEngine;

// The small bar above a character: opacity shows the missing share of hit points; a drop pops it
// to twice its size, springing back, and below a quarter it beats like a heart.
public class HealthBar : MonoBehaviour
{
    public Renderer barRenderer;
    public float fraction = 1f;
    public Vector3 baseScale;
    public Vector3 popScale;
    public Vector3 targetScale;
    public Vector3 scale;
    public float pulseEnd;
    public float pulseDuration = 0.2f;
    public float glow;
    public float flashLevel;
    public bool noPop;
    public bool frozen;
    public float nextBeat;
    public float beatInterval = 0.7f;

    void Start()
    {
        barRenderer = GetComponent<Renderer>();
        baseScale = transform.localScale;
        popScale = 2f * baseScale;
        targetScale = baseScale;
        scale = baseScale;
        SetColour(new Color(1f, 1f, 1f, 0f));
    }

    public void Freeze() { frozen = true; }
    public void Unfreeze() { frozen = false; }

    public void SetFraction(float value)
    {
        if (float.IsNaN(value) || float.IsInfinity(value))
            return;
        bool dropped = value < fraction;
        fraction = value;
        if (!dropped)
            return;
        if (!noPop)
        {
            flashLevel = 1f;
            targetScale = popScale;
        }
        pulseEnd = Time.time + pulseDuration;
    }

    void FixedUpdate()
    {
        float now = Time.time;
        if (frozen)
        {
            nextBeat += Time.fixedDeltaTime;
            pulseEnd += Time.fixedDeltaTime;
            return;
        }
        if (fraction < 0.25f && now > nextBeat)
        {
            targetScale = popScale * 0.8f;
            nextBeat = now + beatInterval;
            pulseEnd = now + pulseDuration;
        }
        scale = scale * 0.99f + (targetScale - transform.localScale) * 0.45f;
        flashLevel *= 0.8f;
        if (flashLevel < 0.5f)
            flashLevel = 0f;
        glow *= 0.9f;
        glow = Mathf.Clamp01(glow + (flashLevel - glow) * 0.2f);
        if (scale.sqrMagnitude < baseScale.sqrMagnitude)
            scale = targetScale = baseScale;
        else if (now > pulseEnd)
            targetScale = baseScale;
        transform.localScale = scale;
        SetColour(new Color(1f, 1f, 1f, Mathf.Max(1f - fraction, glow)));
    }

    void SetColour(Color colour)
    {
        if (barRenderer != null && barRenderer.material != null)
            barRenderer.material.color = colour;
    }
}
