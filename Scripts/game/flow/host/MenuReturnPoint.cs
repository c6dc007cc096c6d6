using VemtaEngine;

// The start scene's return point: the host sends it the return message, which must find a
// receiver, whenever a match is left for the menu. The host does the switching itself, so the
// point only answers.
public class MenuReturnPoint : MonoBehaviour
{
    public void ReturnToMenu()
    {
    }
}
