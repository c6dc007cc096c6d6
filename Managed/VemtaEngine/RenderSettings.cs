namespace VemtaEngine
{
    // The level's fog, ambient light and skybox; scripts reach none of them from here.
    public static class RenderSettings {}
}
