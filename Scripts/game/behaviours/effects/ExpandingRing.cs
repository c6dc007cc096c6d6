using VemtaEngine;

// Grows a flat ring from nothing to twice its size while fading it out, then removes its object.
public class ExpandingRing : MonoBehaviour
{
    public GameObject ring;
    public float elapsed;
    public float duration = 0.4f;
    public bool paused;

    public void Pause()
    {
        paused = true;
    }

    public void Resume()
    {
        paused = false;
    }

    void Start()
    {
        if (ring == null)
            return;
        Vector3 scale = ring.transform.localScale;
        ring.transform.localScale = new Vector3(0f, scale.y, 0f);
    }

    void Update()
    {
        if (paused)
            return;
        if (ring != null)
        {
            float s = 2f * elapsed / duration;
            Vector3 scale = ring.transform.localScale;
            ring.transform.localScale = new Vector3(s, scale.y, s);
            Renderer shown = ring.renderer;
            if (elapsed > 0.5f * duration && shown != null && shown.material != null)
                shown.material.color = new Color(1f, 1f, 1f, 1f - elapsed / duration);
        }
        elapsed += EffectClock.Step();
        if (elapsed > duration)
            Destroy(gameObject);
    }
}
