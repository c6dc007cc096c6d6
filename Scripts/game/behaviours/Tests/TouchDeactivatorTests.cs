using VemtaEngine;
using VemtaTesting;

class TouchDeactivatorTests
{
    // A wave hides the touch part of an enemy in the frame the pool hands the enemy out, before
    // the part has started: the enemy must be activated all the same, and again in its next life.
    [Test]
    void APartHiddenBeforeItStartsActivatesItsEnemy()
    {
        GameObject enemy = Fixture.Create("Enemy");
        MessageRecorder recorder = enemy.AddComponent<MessageRecorder>();
        GameObject part = Fixture.Create("Touch part");
        part.transform.parent = enemy.transform;
        TouchDeactivator deactivator = part.AddComponent<TouchDeactivator>();

        deactivator.Hide();
        Assert.AreEqual(1, recorder.activations, "activated");
        Assert.IsTrue(deactivator.hidden && !part.active, "the part hidden");
        deactivator.Show();
        Assert.IsTrue(!deactivator.hidden && part.active, "the part shown again");
        deactivator.Hide();
        Assert.AreEqual(2, recorder.activations, "activated in the next life");
    }
}
