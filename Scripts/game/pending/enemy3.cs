using VemtaEngine;

// Declarations another share of the game defines; removed when both land.
public class TouchDeactivator : MonoBehaviour
{
    public void Hide() { }
}
