using VemtaEngine;

// A straight two-point guide line from just above its object along the object's right axis. It
// makes its own line renderer, stays hidden until shown, follows the object while shown, and the
// match code can freeze it where it was last drawn.
public class AimLine : MonoBehaviour
{
    const int PointCount = 2;

    public Transform ownTransform;
    public LineRenderer line;
    public bool shown;
    public bool alwaysShown;
    public float length = 25f;
    public float startWidth = 0.02f;
    public float endWidth = 0.02f;
    public Color startColor = Color.red;
    public Color endColor = Color.white;
    public Vector3 offset = new Vector3(0f, 1.2f, 0f);
    public bool frozen;

    // The points last handed to the renderer; the renderer gives no way to read them back.
    public Vector3 StartPoint { get; private set; }
    public Vector3 EndPoint { get; private set; }

    void Start()
    {
        line = gameObject.AddComponent<LineRenderer>();
        Shader shader = Shader.Find(GameNames.Shaders.AimLine);
        if (shader != null)
        {
            line.material = new Material(shader);
            line.material.color = startColor;
        }
        else
            Debug.LogError(GameNames.Logs.AimLineShaderMissing + GameNames.Shaders.AimLine);
        line.SetColors(startColor, endColor);
        line.SetWidth(startWidth, endWidth);
        line.SetVertexCount(PointCount);
        ownTransform = transform;
        line.enabled = false;
    }

    public bool IsShown() { return shown; }

    // The renderer comes on with the next update, once the line has been placed.
    public void Show() { shown = true; }

    public void Hide()
    {
        shown = false;
        if (line != null)
            line.enabled = false;
    }

    public void Freeze() { frozen = true; }
    public void Unfreeze() { frozen = false; }

    void Update()
    {
        if (frozen || !(shown || alwaysShown) || line == null)
            return;
        StartPoint = ownTransform.position + offset;
        EndPoint = StartPoint + length * ownTransform.right;
        line.SetPosition(0, StartPoint);
        line.SetPosition(1, EndPoint);
        if (!line.enabled)
            line.enabled = true;
    }
}
