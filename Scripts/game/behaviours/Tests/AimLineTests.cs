using System.Collections;
using VemtaEngine;
using VemtaTesting;

class AimLineTests
{
    static AimLine Line(Vector3 position, float yaw)
    {
        GameObject holder = Fixture.Create("Aiming character");
        holder.transform.position = position;
        holder.transform.rotation = Quaternion.Euler(0f, yaw, 0f);
        return holder.AddComponent<AimLine>();
    }

    [Test]
    IEnumerator ShownLinesFollowTheRightAxis()
    {
        // position, yaw, start point, end point: 1.2 above the object, 25 along its right axis
        object[,] cases =
        {
            { new Vector3(0f, 0f, 0f), 0f, new Vector3(0f, 1.2f, 0f), new Vector3(25f, 1.2f, 0f) },
            { new Vector3(3f, 0.5f, -2f), 90f, new Vector3(3f, 1.7f, -2f), new Vector3(3f, 1.7f, -27f) },
            { new Vector3(1f, 0f, 1f), 180f, new Vector3(1f, 1.2f, 1f), new Vector3(-24f, 1.2f, 1f) },
        };
        var lines = new AimLine[cases.GetLength(0)];
        for (int i = 0; i < lines.Length; i++)
            lines[i] = Line((Vector3)cases[i, 0], (float)cases[i, 1]);
        yield return 0;
        for (int i = 0; i < lines.Length; i++)
        {
            Assert.IsNotNull(lines[i].line, "a line renderer is added at start");
            Assert.IsFalse(lines[i].line.enabled, "hidden until shown");
            Assert.AreEqual(Color.red, lines[i].line.material.color, "the material takes the start colour");
            lines[i].Show();
            Assert.IsFalse(lines[i].line.enabled, "on only once the next update has placed it");
        }
        yield return 0;
        for (int i = 0; i < lines.Length; i++)
        {
            string label = "yaw " + cases[i, 1];
            Assert.IsTrue(lines[i].line.enabled, label + ": drawn");
            Assert.AreEqual((Vector3)cases[i, 2], lines[i].StartPoint, 1e-4f, label + ": start");
            Assert.AreEqual((Vector3)cases[i, 3], lines[i].EndPoint, 1e-4f, label + ": end");
        }
    }

    [Test]
    IEnumerator FreezeHoldsTheLineAndHideActsAtOnce()
    {
        AimLine line = Line(Vector3.zero, 0f);
        AimLine always = Line(new Vector3(0f, 0f, 5f), 0f);
        always.alwaysShown = true;
        yield return 0;
        line.Show();
        yield return 0;
        Assert.IsTrue(always.line.enabled, "an always-shown line draws without Show");
        Assert.AreEqual(new Vector3(0f, 1.2f, 5f), always.StartPoint, 1e-4f, "and follows its object");

        line.Freeze();
        line.transform.position = new Vector3(4f, 0f, 0f);
        yield return 0;
        Assert.AreEqual(new Vector3(0f, 1.2f, 0f), line.StartPoint, 1e-4f, "a frozen line stays where it was drawn");
        line.Hide();
        Assert.IsFalse(line.line.enabled, "Hide turns the renderer off in the same frame, frozen or not");
        Assert.IsFalse(line.IsShown(), "no longer wanted");
        line.Unfreeze();
        yield return 0;
        Assert.IsFalse(line.line.enabled, "a hidden line stays off after unfreezing");
        line.Show();
        yield return 0;
        Assert.AreEqual(new Vector3(4f, 1.2f, 0f), line.StartPoint, 1e-4f, "shown again, it follows from where the object is");
    }
}
