// What the game makes of the device it runs on: the screen's scale against the 1024-unit layout
// frame, the 2D camera's orthographic size, the detail level, the object budget and the device
// classes. One pure function of the device's facts, so that every rule can be checked for any
// device; the screen host publishes the result in its statics at start-up.
public struct DeviceProfile
{
    public float pixelScale;
    public float layoutScale;
    public float orthographicSize;
    public bool lowDetail;
    public bool legacyOs;
    public bool smallDevice;
    public bool olderDevice;
    public int objectBudget;
}

public static class DeviceRules
{
    public const int EditorPlatform = 0;
    public const int PhonePlatform = 8;
    public const float LayoutSide = 1024f;
    public const int FullObjectBudget = 15;
    public const int OlderObjectBudget = 10;
    const float LowDetailPixelScale = 0.6f;
    // A long side this close to 1024 pixels is drawn one unit per pixel as it is.
    const int UncorrectedSideMin = 1023;
    const int UncorrectedSideMax = 1025;

    // The layout's screens are at most this much wider than tall (16:9): its cards and panels need
    // this many units across the short side. On a wider screen the short side sets the scale.
    public const float ShortLayoutSide = 576f;

    // Screen pixels per layout unit: the longer side over 1024, or on a screen wider than 16:9 the
    // shorter side over 576, so that the layout stays inside the view. A screen that reports no
    // size is taken as one unit per pixel rather than dividing by zero later.
    public static float PixelScale(int width, int height)
    {
        int longSide = width > height ? width : height;
        int shortSide = width > height ? height : width;
        if (longSide <= 0)
            return 1f;
        if (IsWiderThanLayout(longSide, shortSide))
            return shortSide / ShortLayoutSide;
        return longSide / LayoutSide;
    }

    static bool IsWiderThanLayout(int longSide, int shortSide)
    {
        return shortSide > 0 && (double)shortSide * LayoutSide < (double)longSide * ShortLayoutSide;
    }

    public static DeviceProfile Measure(int width, int height, int platform, int generation, string operatingSystem)
    {
        DeviceProfile profile = new DeviceProfile();
        profile.pixelScale = PixelScale(width, height);
        profile.layoutScale = 1f / profile.pixelScale;
        profile.orthographicSize = OrthographicSize(width, height);
        profile.legacyOs = IsLegacyOsText(operatingSystem);
        profile.smallDevice = IsSmallDevice(platform, generation);
        profile.olderDevice = IsOlderDevice(platform, generation);
        profile.lowDetail = (platform == EditorPlatform && profile.pixelScale < LowDetailPixelScale) || profile.olderDevice;
        profile.objectBudget = profile.olderDevice ? OlderObjectBudget : FullObjectBudget;
        return profile;
    }

    // Half the screen height, stretched so that the long side spans 1024 units (on a screen wider
    // than 16:9, so that the short side spans 576).
    public static float OrthographicSize(int width, int height)
    {
        float size = height * 0.5f;
        int longSide = width > height ? width : height;
        int shortSide = width > height ? height : width;
        if (IsWiderThanLayout(longSide, shortSide))
            return (float)(size * (ShortLayoutSide / (double)shortSide));
        if (longSide > 0 && (longSide < UncorrectedSideMin || longSide > UncorrectedSideMax))
            size = (float)(size * (1.0 / (longSide / 1024.0)));
        return size;
    }

    // The character after the text's last space (its first character when it has none) is '3'.
    public static bool IsLegacyOsText(string operatingSystem)
    {
        if (operatingSystem == null)
            return false;
        int next = operatingSystem.LastIndexOf(' ') + 1;
        return next < operatingSystem.Length && operatingSystem[next] == '3';
    }

    // Every phone model the engine recognises (generations 1 to 6, 8 and 9); not the tablet (7)
    // nor an unknown model (0).
    public static bool IsSmallDevice(int platform, int generation)
    {
        return platform == PhonePlatform && generation >= 1 && generation <= 9 && generation != 7;
    }

    // The first phone models, generations 1 to 6.
    public static bool IsOlderDevice(int platform, int generation)
    {
        return platform == PhonePlatform && generation >= 1 && generation <= 6;
    }
}
