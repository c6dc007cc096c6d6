using VemtaEngine;

// Loads the menu's scene once the first finger lifts; other fingers are not heard.
public class TapToLoadLevel : MonoBehaviour
{
    void Update()
    {
        if (Input.touchCount <= 0)
            return;
        Touch first = Input.GetTouch(0);
        if (first.phase != TouchPhase.Ended && first.phase != TouchPhase.Canceled)
            return;
        Debug.Log(GameNames.Logs.TapLoadsLevel + GameNames.Scenes.MenuBackdrop);
        Application.LoadLevelAsync(GameNames.Scenes.MenuBackdrop);
    }
}
