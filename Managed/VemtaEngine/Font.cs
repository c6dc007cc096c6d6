namespace VemtaEngine
{
    // A font asset: glyph metrics and the texture its glyphs are drawn from.
    public sealed class Font : Object
    {
    }
}
