using VemtaEngine;

// Scales its object up from nothing to its authored size while fading the target's colour, then
// removes the object.
public class GrowFade : MonoBehaviour
{
    const float EndMargin = 0.001f;

    public GameObject target;
    public const float DefaultDuration = 0.2f;
    public float duration = DefaultDuration;
    public float endAlpha;
    public float red;
    public float green;
    public float blue;
    public float alpha;
    public float alphaRate;
    public Vector3 growRate;
    public Vector3 fullScale;
    public bool paused;

    public void Pause()
    {
        paused = true;
    }

    public void Resume()
    {
        paused = false;
    }

    Material TargetMaterial()
    {
        Renderer shown = target != null ? target.renderer : null;
        return shown != null ? shown.material : null;
    }

    void Awake()
    {
        duration = SceneRules.GrowFadeDuration.Checked(duration, DefaultDuration);
        Material material = TargetMaterial();
        if (material != null)
        {
            Color colour = material.color;
            red = colour.r;
            green = colour.g;
            blue = colour.b;
        }
        fullScale = transform.localScale;
        transform.localScale = Vector3.zero;
    }

    void Start()
    {
        // No time to grow in is no effect: it would divide by zero and never fade out.
        if (!(duration > 0f))
        {
            Destroy(gameObject);
            return;
        }
        alpha = 1f;
        alphaRate = (1f - endAlpha) / duration;
        growRate = fullScale / duration;
    }

    void Update()
    {
        if (paused)
            return;
        float dt = EffectClock.Step();
        alpha -= alphaRate * dt;
        transform.localScale = transform.localScale + growRate * dt;
        Material material = TargetMaterial();
        if (material != null)
            material.color = new Color(red, green, blue, alpha);
        if (alpha < endAlpha + EndMargin)
            Destroy(gameObject);
    }
}
