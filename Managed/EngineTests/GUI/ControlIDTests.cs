using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Control IDs as controls ask for them: none during a used event, jumps within a pass, and names.
public class ControlIDTests
{
    const int kFirst = 5101, kSecond = 5102;

    [Test]
    public static void AUsedEventHandsOutMinusOneAndConsumesNoEntry()
    {
        int first = 0, second = 0;
        ControlTests.Pass(EventType.Layout, 0, 0, () =>
        {
            first = GUIUtility.GetControlID(kFirst, FocusType.Passive);
            second = GUIUtility.GetControlID(kSecond, FocusType.Passive);
        });
        Assert.IsTrue(first > 0 && second > 0 && first != second, "two IDs in the layout pass");

        var seen = new List<int>();
        bool clicked = true;
        ControlTests.Pass(EventType.MouseDown, 20, 20, () =>
        {
            seen.Add(GUIUtility.GetControlID(kFirst, FocusType.Passive));
            Event.current.Use();
            seen.Add(GUIUtility.GetControlID(kSecond, FocusType.Keyboard));
            clicked = GUI.Button(new Rect(10, 10, 100, 30), "under the pointer");
            seen.Add(GUIUtility.hotControl);
            // The ID list did not move on for the -1: the second control still finds its own entry.
            Event.current.type = EventType.Repaint;
            seen.Add(GUIUtility.GetControlID(kSecond, FocusType.Passive));
        });
        Assert.AreEqual(first + "," + -1 + ",0," + second, string.Join(",", seen.ConvertAll(i => i.ToString()).ToArray()),
                        "IDs before the use, during it, the hot control, and after");
        Assert.IsFalse(clicked, "a control never acts on a used event");
    }

    [Test]
    public static void SkippingToAControlIDResumesTheListThere()
    {
        var ids = new List<int>();
        System.Action three = () =>
        {
            for (int i = 0; i < 3; i++)
                ids.Add(GUIUtility.GetControlID(kFirst, FocusType.Passive));
        };
        ControlTests.Pass(EventType.Layout, 0, 0, three);
        int skipped = 0;
        ControlTests.Pass(EventType.Repaint, 0, 0, () =>
        {
            GUIUtility.SkipToControlID(ids[2]);
            skipped = GUIUtility.GetControlID(kFirst, FocusType.Passive);
        });
        Assert.AreEqual(ids[2], skipped, "after the skip the next request gets the third ID, not the first");
    }

    [Test]
    public static void ANameGivenThroughGUIUtilityFocusesItsControl()
    {
        int named = 0;
        System.Action controls = () =>
        {
            GUIUtility.GetControlID(kFirst, FocusType.Keyboard);
            GUIUtility.SetNextControlName("second");
            named = GUIUtility.GetControlID(kSecond, FocusType.Keyboard);
        };
        ControlTests.Pass(EventType.Layout, 0, 0, controls);
        string name = null;
        ControlTests.Pass(EventType.Repaint, 0, 0, () =>
        {
            controls();
            GUIUtility.FocusControl("second");
            name = GUIUtility.GetNameOfFocusedControl();
        });
        Assert.AreEqual(named, GUIUtility.keyboardControl, "the named control has the keyboard");
        Assert.AreEqual("second", name, "and is known by its name");
        GUIUtility.keyboardControl = 0;
    }
}
