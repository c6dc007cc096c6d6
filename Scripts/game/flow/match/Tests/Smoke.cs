using VemtaEngine;
using VemtaTesting;
public class SmokeTests
{
    [Test]
    public void FixtureHasCamera()
    {
        Assert.IsTrue(GameObject.Find("Match Camera") != null, "camera");
    }
}
