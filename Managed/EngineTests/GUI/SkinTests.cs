using System.Collections;
using VemtaEngine;
using VemtaTesting;

// Style lookup in a skin: built-in names, case, custom styles and the error style.
public class SkinTests
{
    [Test]
    public static void EveryBuiltinNameResolvesIgnoringCase()
    {
        GUISkin skin = new GUISkin();
        foreach (string name in GUISkin.kBuiltinStyleNames)
        {
            GUIStyle style = skin.FindStyle(name);
            Assert.IsNotNull(style, name);
            Assert.AreEqual(name, style.name, "the style takes its lookup name");
            Assert.IsTrue(ReferenceEquals(style, skin.GetStyle(name.ToUpperInvariant())), name + " in capitals");
        }
        Assert.IsTrue(ReferenceEquals(skin.button, skin.FindStyle("Button")), "lookup and getter agree");
        Assert.IsTrue(ReferenceEquals(skin.verticalScrollbarDownButton, skin.FindStyle("verticalscrollbardownbutton")), "last built-in");
        Object.Destroy(skin);
    }

    [Test]
    public static void CustomStylesJoinAndReplaceBuiltins()
    {
        GUISkin skin = new GUISkin();
        GUIStyle mine = new GUIStyle();
        mine.name = "HighScore";
        GUIStyle button = new GUIStyle();
        button.name = "button";
        skin.m_CustomStyles = new[] { mine, null, button };
        Assert.IsTrue(ReferenceEquals(mine, skin.FindStyle("highscore")), "a custom style by its own name");
        Assert.IsTrue(ReferenceEquals(button, skin.FindStyle("BUTTON")), "a custom style named like a built-in replaces it");
        Object.Destroy(skin);
    }

    [Test]
    public static IEnumerator MissingStylesGiveTheErrorStyleWithAWarning()
    {
        GUISkin skin = new GUISkin();
        Assert.IsNull(skin.FindStyle("nope"), "FindStyle gives null");
        GUIStyle first = skin.GetStyle("nope");
        GUIStyle second = skin.GetStyle("other");
        Assert.IsTrue(ReferenceEquals(first, second), "the same error style every time");
        Assert.AreEqual(Color.red, first.normal.textColor, "red text");
        Assert.IsTrue(first.stretchHeight, "stretching in height");
        LogCapture.Take(LogType.Warning, "Unable to find style 'nope'", 1);
        LogCapture.Take(LogType.Warning, "Unable to find style 'other'", 1);
        Object.Destroy(skin);
        yield return 0;
        Assert.IsNull(skin.FindStyle("button"), "a destroyed skin finds nothing");
        LogCapture.Take(LogType.Error, "has been destroyed", 1);
    }

    [Test]
    public static void SettingsDefaults()
    {
        GUISettings settings = new GUISettings();
        Assert.AreEqual(2.0, settings.cursorFlashSpeed, 0, "a negative stored speed reads the platform's");
        Assert.AreEqual(new Color(0.5f, 0.5f, 1, 1), settings.selectionColor, "selection colour");
        Assert.AreEqual(new Color(1, 1, 1, 1), settings.cursorColor, "cursor colour");
    }
}
