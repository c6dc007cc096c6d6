using System;
using VemtaEngine;
using VemtaTesting;

// Small builders for the GUI tests.
public static class GUITestSupport
{
    public static void Throws<T>(Action action, string what) where T : Exception
    {
        try
        {
            action();
        }
        catch (T)
        {
            return;
        }
        catch (Exception other)
        {
            Assert.Fail(what + ": expected " + typeof(T).Name + ", got " + other.GetType().Name + ": " + other.Message);
        }
        Assert.Fail(what + ": expected " + typeof(T).Name + ", nothing was thrown");
    }

    public static T ThrowsAndReturns<T>(Action action, string what) where T : Exception
    {
        try
        {
            action();
        }
        catch (T expected)
        {
            return expected;
        }
        Assert.Fail(what + ": expected " + typeof(T).Name + ", nothing was thrown");
        return null;
    }

    public static GUIStyle StyleWithMargin(int left, int right, int top, int bottom)
    {
        GUIStyle style = new GUIStyle();
        style.margin.left = left;
        style.margin.right = right;
        style.margin.top = top;
        style.margin.bottom = bottom;
        return style;
    }

    // Styles keep their fixed sizes private: scripts get them from skins.
    public static void SetFixedSize(GUIStyle style, float width, float height)
    {
        const System.Reflection.BindingFlags kPrivate = System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance;
        typeof(GUIStyle).GetField("m_FixedWidth", kPrivate).SetValue(style, width);
        typeof(GUIStyle).GetField("m_FixedHeight", kPrivate).SetValue(style, height);
        style.Apply();
    }

    public static string Show(Rect r)
    {
        return "(" + r.x + ", " + r.y + ", " + r.width + ", " + r.height + ")";
    }
}

// Styles with the fixed sizes that only a skin file can give.
public static class FixedStyles
{
    const System.Reflection.BindingFlags kPrivate = System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic;

    public static GUIStyle Make(float fixedWidth, float fixedHeight)
    {
        GUIStyle style = new GUIStyle();
        typeof(GUIStyle).GetField("m_FixedWidth", kPrivate).SetValue(style, fixedWidth);
        typeof(GUIStyle).GetField("m_FixedHeight", kPrivate).SetValue(style, fixedHeight);
        style.Apply();
        return style;
    }
}
