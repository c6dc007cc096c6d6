using System.Globalization;
using VemtaEngine;

// The text form of a mirrored finger position, "x,y": written and read in the invariant culture so
// that a decimal comma can never be taken for the separator.
public static class PeerPosition
{
    public const char Separator = ',';

    public static string Format(float x, float y)
    {
        return x.ToString(CultureInfo.InvariantCulture) + Separator + y.ToString(CultureInfo.InvariantCulture);
    }

    // True only for exactly two finite numbers; anything else a peer sends is refused.
    public static bool TryParse(string text, out Vector3 position)
    {
        position = Vector3.zero;
        if (text == null)
            return false;
        string[] parts = text.Split(Separator);
        float x, y;
        if (parts.Length != 2 || !TryParseFinite(parts[0], out x) || !TryParseFinite(parts[1], out y))
            return false;
        position = new Vector3(x, y, 0);
        return true;
    }

    // A received text cut to a length fit for a log line.
    public static string Shorten(string text)
    {
        const int kShown = 64;
        if (text == null)
            return "";
        return text.Length <= kShown ? text : text.Substring(0, kShown);
    }

    static bool TryParseFinite(string text, out float value)
    {
        return float.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out value) &&
               !float.IsNaN(value) && !float.IsInfinity(value);
    }
}
