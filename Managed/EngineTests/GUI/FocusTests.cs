using System;
using VemtaEngine;
using VemtaTesting;

// Keyboard focus: the tab search's outcome, moving focus along a list's focusable controls, and the
// notifications that state objects receive.
public class FocusTests
{
    static IDList ListOf(params int[] ids)
    {
        IDList list = new IDList(IntPtr.Zero);
        list.focusableControls.AddRange(ids);
        return list;
    }

    static void Search(int state, int first, int previous, int next, int last)
    {
        GUIUtility.BeginTabControlSearch();
        GUIUtility.s_TabSearchState = state;
        GUIUtility.s_FirstFocusable = first;
        GUIUtility.s_PreviousFocusable = previous;
        GUIUtility.s_NextFocusable = next;
        GUIUtility.s_LastFocusable = last;
    }

    [Test]
    public static void TabSearchEndsOnTheRightNeighbour()
    {
        // state, previous, direction -> keyboard control (first 11, next 33, last 44)
        int[][] cases =
        {
            new[] { 3, 22, 1, 33 },
            new[] { 2, 22, 1, 11 },
            new[] { 1, 0, 1, 11 },
            new[] { 1, 0, -1, 44 },
            new[] { 2, 22, -1, 22 },
            new[] { 3, 0, -1, 44 },
        };
        foreach (int[] c in cases)
        {
            GUIUtility.Internal_SetKeyboardControl(99);
            Search(c[0], 11, c[1], 33, 44);
            GUIUtility.EndTabControlSearch(c[2]);
            Assert.AreEqual(c[3], GUIUtility.Internal_GetKeyboardControl(), "state " + c[0] + " direction " + c[2]);
        }
        GUIUtility.Internal_SetKeyboardControl(99);
        Search(3, 11, 22, 33, 44);
        GUIUtility.EndTabControlSearch(0);
        Assert.AreEqual(99, GUIUtility.Internal_GetKeyboardControl(), "other directions do nothing");

        Search(0, 11, 22, 33, 44);
        GUIUtility.EndTabControlSearch(1);
        LogCapture.Take(LogType.Error, "without having begun", 1);
        Assert.AreEqual(99, GUIUtility.Internal_GetKeyboardControl(), "a search never begun changes nothing");
        GUIUtility.Internal_SetKeyboardControl(0);
    }

    [Test]
    public static void MovingFocusWrapsOrHandsOver()
    {
        IDList saved = GUIUtility.s_CurrentIDList;
        GUIUtility.s_CurrentIDList = ListOf(5, 6, 7);
        try
        {
            GUIUtility.Internal_SetKeyboardControl(6);
            GUIUtility.MoveFocus(6, true, false);
            Assert.AreEqual(7, GUIUtility.keyboardControl, "tab moves to the next control");
            GUIUtility.MoveFocus(7, true, false);
            Assert.AreEqual(5, GUIUtility.keyboardControl, "tab at the last wraps to the first");
            GUIUtility.MoveFocus(5, false, false);
            Assert.AreEqual(7, GUIUtility.keyboardControl, "shift-tab at the first wraps to the last");
            GUIUtility.MoveFocus(7, true, true);
            Assert.AreEqual(7, GUIUtility.keyboardControl, "with hand over the last keeps its focus for the next behaviour to take");
            GUIUtility.MoveFocus(-1, true, false);
            Assert.AreEqual(5, GUIUtility.keyboardControl, "no focus yet: tab goes to the first");
            GUIUtility.MoveFocus(-1, false, false);
            Assert.AreEqual(7, GUIUtility.keyboardControl, "and shift-tab to the last");

            GUIUtility.s_CurrentIDList = ListOf();
            GUIUtility.MoveFocus(3, true, false);
            Assert.AreEqual(7, GUIUtility.keyboardControl, "an empty list changes nothing");
        }
        finally
        {
            GUIUtility.s_CurrentIDList = saved;
            GUIUtility.Internal_SetKeyboardControl(0);
        }
        Assert.IsTrue(GUIUtility.IsKeyboardFocusable(1) && GUIUtility.IsKeyboardFocusable(3), "keyboard and codes from 3");
        Assert.IsFalse(GUIUtility.IsKeyboardFocusable(0) || GUIUtility.IsKeyboardFocusable(2), "pointer and passive");
    }

    [Test]
    public static void FocusChangesNotifyTextEditors()
    {
        const int field = 424242, other = 424243;
        TextEditor editor = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), field);
        editor.content.text = "abc";
        editor.scrollOffset = new Vector2(5, 6);
        GUIUtility.keyboardControl = field;
        Assert.AreEqual("abc", editor.SelectedText, "a single-line field selects everything when it gains focus");
        GUIUtility.keyboardControl = other;
        Assert.AreEqual(0, editor.scrollOffset.x + editor.scrollOffset.y, 0, "and scrolls back when it loses it");
        GUIUtility.Internal_SetKeyboardControl(0);
    }
}
