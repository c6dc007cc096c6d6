using VemtaEngine;

// Half the screen's width and height in layout units, from the screen size and the host's layout
// scale as they are now. The layout tables take them once, when each table is first used, and
// keep them.
public static class LayoutUnits
{
    public static float HalfWidth()
    {
        return Screen.width * 0.5f * ScreenHost.LayoutScale;
    }

    public static float HalfHeight()
    {
        return Screen.height * 0.5f * ScreenHost.LayoutScale;
    }
}
