namespace VemtaEngine
{
    // The camera component that draws the GUI elements (GUIText, GUITexture) over what the camera saw.
    public class GUILayer : Behaviour {}
}
