namespace VemtaEngine
{
    public sealed class Camera : Behaviour {}

    public sealed class RenderTexture : Object {}
}
