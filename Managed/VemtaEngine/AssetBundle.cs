namespace VemtaEngine
{
    // Present for scripts that name the type; asset bundles have no managed members here.
    public sealed class AssetBundle : Object
    {
    }
}
