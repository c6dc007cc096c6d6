// Scripts of the camera-messages fixture level. Every message the camera and the renderers hear in
// the first frames is logged as "CameraMessage <frame> <object> <message>", so the order in which
// they arrive can be read back from the player's output.
using System.Collections.Generic;
using VemtaEngine;

public static class CameraMessageLog
{
    public const int LastLoggedFrame = 6;

    public static void Write(Component source, string message)
    {
        if (Time.frameCount <= LastLoggedFrame)
            Debug.Log("CameraMessage " + Time.frameCount + " " + source.gameObject.name + " " + message);
    }
}

// On the camera.
public class CameraMessages : MonoBehaviour
{
    void OnPreCull() { CameraMessageLog.Write(this, "OnPreCull"); }
    void OnPreRender() { CameraMessageLog.Write(this, "OnPreRender"); }
    void OnPostRender() { CameraMessageLog.Write(this, "OnPostRender"); }
}

// On a cube in view; it leaves the view in frame 3.
public class RendererMessages : MonoBehaviour
{
    void Update()
    {
        if (Time.frameCount == 3)
            transform.position = new Vector3(100, 0, 0);
    }

    void OnBecameVisible() { CameraMessageLog.Write(this, "OnBecameVisible"); }
    void OnBecameInvisible() { CameraMessageLog.Write(this, "OnBecameInvisible"); }
    void OnWillRenderObject() { CameraMessageLog.Write(this, "OnWillRenderObject"); }
}

// On two cubes that come into view together: the first to become visible turns the other's
// renderer off. Each logs what it hears and, every frame, whether its renderer is on and visible.
public class VisibilityDuel : MonoBehaviour
{
    static readonly List<VisibilityDuel> s_Duellists = new List<VisibilityDuel>();

    void Awake() { s_Duellists.Add(this); }

    void OnBecameVisible()
    {
        CameraMessageLog.Write(this, "OnBecameVisible");
        foreach (VisibilityDuel other in s_Duellists)
            if (other != this)
                other.renderer.enabled = false;
    }

    void OnBecameInvisible() { CameraMessageLog.Write(this, "OnBecameInvisible"); }

    void Update()
    {
        CameraMessageLog.Write(this, "enabled=" + renderer.enabled + " isVisible=" + renderer.isVisible);
    }
}
