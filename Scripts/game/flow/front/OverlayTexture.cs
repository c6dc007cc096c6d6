using VemtaEngine;

// Draws its texture over the whole screen while shown.
public class OverlayTexture : MonoBehaviour
{
    public Texture texture;
    public bool visible;

    public void Show()
    {
        visible = true;
    }

    public void Hide()
    {
        visible = false;
    }

    void OnGUI()
    {
        if (!visible || texture == null)
            return;
        GUI.color = Color.white;
        GUI.DrawTexture(new Rect(0f, 0f, Screen.width, Screen.height), texture);
    }
}
