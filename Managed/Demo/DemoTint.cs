using VemtaEngine;

// Beside the demo's animated object: shifts the object's own material from red to yellow and back
// every few seconds, through the renderer's material as scripts see it.
public class DemoTint : MonoBehaviour
{
    public float secondsPerCycle = 4f;

    Material m_Material;
    float m_Elapsed;

    void Start()
    {
        m_Material = renderer.material;
    }

    void Update()
    {
        m_Elapsed += Time.deltaTime;
        float phase = (m_Elapsed / secondsPerCycle) % 1f;
        float t = phase < 0.5f ? phase * 2f : 2f - phase * 2f;
        m_Material.color = Color.Lerp(Color.red, Color.yellow, t);
    }
}
