using System;
using System.Runtime.InteropServices;
using VemtaEngine;
using VemtaTesting;

// The script API around the controls: the pivot helpers, the image forms of the basic controls and
// the small engine classes scripts name.
public class ScriptApiTests
{
    static readonly Rect kBar = new Rect(10, 10, 200, 30);

    static void AssertMaps(Matrix4x4 m, float x, float y, float toX, float toY, string what)
    {
        Vector3 p = m.MultiplyPoint(new Vector3(x, y, 0));
        Assert.IsTrue(Mathf.Abs(p.x - toX) < 1e-3f && Mathf.Abs(p.y - toY) < 1e-3f,
                      what + ": (" + x + ", " + y + ") went to (" + p.x + ", " + p.y + "), expected (" + toX + ", " + toY + ")");
    }

    [Test]
    public static void PivotHelpersTurnTheGUIAroundAPointGivenInLocalCoordinates()
    {
        Matrix4x4 rotated = new Matrix4x4(), scaled = new Matrix4x4();
        ControlTests.Pass(EventType.Repaint, 0, 0, () =>
        {
            // Inside a group at (20, 30) the local pivot (10, 10) is the GUI point (30, 40).
            GUI.BeginGroup(new Rect(20, 30, 200, 200));
            GUIUtility.RotateAroundPivot(90, new Vector2(10, 10));
            rotated = GUI.matrix;
            GUI.EndGroup();
            // The helpers apply on top of the matrix already set.
            GUI.matrix = Matrix4x4.TRS(Vector3.zero, Quaternion.identity, new Vector3(2, 2, 1));
            GUIUtility.ScaleAroundPivot(new Vector2(1, 3), new Vector2(10, 10));
            scaled = GUI.matrix;
        });
        AssertMaps(rotated, 30, 40, 30, 40, "the pivot stays");
        AssertMaps(rotated, 40, 40, 30, 50, "a point right of it turns a quarter");
        AssertMaps(scaled, 5, 5, 10, 10, "the old matrix first, then the pivot stays");
        AssertMaps(scaled, 6, 6, 12, 16, "scaled by (1, 3) around the pivot after the old doubling");
    }

    // Each image form pressed and released over the second half of the bar (null images draw nothing).
    [Test]
    public static void ImageFormsOfTheControlsActLikeTheirTextForms()
    {
        Texture image = null;
        Texture[] images = { null, null };
        GUIStyle plain = GUIStyle.none;
        var cases = new[]
        {
            new { name = "Button(image, style)", control = (Func<int>)(() => GUI.Button(kBar, image, plain) ? 1 : 0), expected = 1 },
            new { name = "Toggle(image)", control = (Func<int>)(() => GUI.Toggle(kBar, false, image) ? 1 : 0), expected = 1 },
            new { name = "Toggle(image, style)", control = (Func<int>)(() => GUI.Toggle(kBar, false, image, plain) ? 1 : 0), expected = 1 },
            new { name = "Toolbar(images)", control = (Func<int>)(() => GUI.Toolbar(kBar, 0, images)), expected = 1 },
            new { name = "Toolbar(images, style)", control = (Func<int>)(() => GUI.Toolbar(kBar, 0, images, plain)), expected = 1 },
            new { name = "SelectionGrid(images)", control = (Func<int>)(() => GUI.SelectionGrid(kBar, 0, images, 2)), expected = 1 },
            new { name = "SelectionGrid(images, style)", control = (Func<int>)(() => GUI.SelectionGrid(kBar, 0, images, 2, plain)), expected = 1 },
        };
        foreach (var c in cases)
        {
            int result = -1;
            ControlTests.Pass(EventType.MouseDown, 160, 20, () => c.control());
            ControlTests.Pass(EventType.MouseUp, 160, 20, () => result = c.control());
            Assert.AreEqual(c.expected, result, c.name);
            Assert.AreEqual(0, GUIUtility.hotControl, c.name + " releases the pointer");
        }

        var repeats = new[]
        {
            new { name = "RepeatButton(image)", control = (Func<bool>)(() => GUI.RepeatButton(kBar, image)) },
            new { name = "RepeatButton(image, style)", control = (Func<bool>)(() => GUI.RepeatButton(kBar, image, plain)) },
            new { name = "RepeatButton(text, style)", control = (Func<bool>)(() => GUI.RepeatButton(kBar, "hold", plain)) },
        };
        foreach (var c in repeats)
        {
            bool held = false;
            ControlTests.Pass(EventType.MouseDown, 160, 20, () => c.control());
            ControlTests.Pass(EventType.Repaint, 160, 20, () => held = c.control());
            ControlTests.Pass(EventType.MouseUp, 160, 20, () => c.control());
            Assert.IsTrue(held, c.name + " reports the hold while pressed");
        }

        bool used = true;
        ControlTests.Pass(EventType.MouseDown, 160, 20, () =>
        {
            GUI.Box(kBar, image);
            GUI.Box(kBar, image, plain);
            used = Event.current.type == EventType.Used;
        });
        Assert.IsFalse(used, "boxes take no input");
    }

    [Test]
    public static void TheSmallEngineClassesHaveTheirShapes()
    {
        Assert.AreEqual(8, Marshal.SizeOf(typeof(ReferenceData)), "two 32-bit words");
        Assert.IsTrue(typeof(Behaviour).IsAssignableFrom(typeof(GUILayer)), "the GUI layer is a camera behaviour");
        Assert.IsTrue(typeof(RenderSettings).IsAbstract && typeof(RenderSettings).IsSealed, "render settings are static");
        // The two GUI materials DrawTexture draws with are open to scripts; making them needs a device.
        Func<Material>[] materials = { () => GUI.blitMaterial, () => GUI.blendMaterial };
        Assert.AreEqual(2, materials.Length, "both GUI materials are public");
    }
}
