using VemtaEngine;
using VemtaTesting;

// The built-in skin the data tools write: installed at the start of every pass, holding every style
// the controls look up by name, with the default font and painted backgrounds.
public class BuiltinSkinTests
{
    static GUISkin SkinDuringAPass(System.Action gui)
    {
        GUISkin seen = null;
        ControlTests.Pass(EventType.Repaint, 0, 0, () => { seen = GUI.skin; gui(); });
        return seen;
    }

    [Test]
    public static void EveryPassStartsWithTheBuiltinSkin()
    {
        GUISkin builtin = GUIUtility.GetBuiltinSkin(0);
        Assert.IsNotNull(builtin, "the fixture's resources hold the built-in skin");
        Assert.IsNull(GUIUtility.GetBuiltinSkin(1), "other skin modes have none");

        GUISkin mine = new GUISkin();
        Assert.IsTrue(ReferenceEquals(builtin, SkinDuringAPass(() => GUI.skin = mine)), "installed at the pass start");
        Assert.IsTrue(ReferenceEquals(builtin, SkinDuringAPass(() => {})), "a script's skin lasts for its pass only");
        Object.Destroy(mine);
    }

    [Test]
    public static void EveryLookupNameResolvesWithoutTheErrorStyle()
    {
        GUISkin skin = GUIUtility.GetBuiltinSkin(0);
        Assert.IsNotNull(skin.font, "the default font");
        foreach (string name in GUISkin.kBuiltinStyleNames)
            Assert.IsNotNull(skin.FindStyle(name), name);
        // The names the controls build from a style's name and a suffix.
        foreach (string scrollbar in new[] { "horizontalscrollbar", "verticalscrollbar" })
            Assert.IsNotNull(skin.FindStyle(scrollbar + GUI.kScrollbarThumbSuffix), scrollbar + " thumb");
        Assert.IsNotNull(skin.FindStyle("horizontalscrollbar" + GUI.kScrollbarLeftSuffix), "left arrow");
        Assert.IsNotNull(skin.FindStyle("verticalscrollbar" + GUI.kScrollbarDownSuffix), "down arrow");

        Texture2D active = skin.button.active.background;
        Assert.IsNotNull(active, "a pressed button has a background");
        Assert.AreEqual(16, active.width, "painted 16 pixels wide");
        Assert.IsFalse(ReferenceEquals(active, skin.button.normal.background), "pressed differs from normal");
        Assert.AreEqual(12, skin.horizontalSliderThumb.fixedWidth, 0, "the thumb's fixed width");
        Assert.IsTrue(skin.label.wordWrap, "labels wrap");
    }
}
