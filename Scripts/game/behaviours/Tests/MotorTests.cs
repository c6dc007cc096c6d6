using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The play area is the ellipse of radii 10 (x) and 5 (z) around the origin; depths are counted in
// steps of 0.3 that the ellipse grows by.
class MotorTests
{
    static HeadingFollower MotorAt(MatchClient client, Vector3 position)
    {
        HeadingFollower motor = PlayerParts.Dormant<HeadingFollower>("Character");
        motor.matchClient = client;
        motor.transform.position = position;
        return motor;
    }

    [Test]
    void SpeedFactorOutsideThePlayArea()
    {
        MatchClient client = PlayerParts.CentralObject(1);
        // position, velocity, factor
        object[,] cases =
        {
            { new Vector3(3f, 0f, 2f), new Vector3(1f, 0f, 0f), 1f },
            { new Vector3(10.1f, 0f, 0f), new Vector3(-1f, 0f, 0f), 1f },
            { new Vector3(10.1f, 0f, 0f), new Vector3(0f, 0f, 1f), 1f },
            { new Vector3(10.4f, 0f, 0f), new Vector3(1f, 0f, 0f), 0.6666667f },
            { new Vector3(12.5f, 0f, 0f), new Vector3(1f, 0f, 0f), 0f },
        };
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            HeadingFollower motor = MotorAt(client, (Vector3)cases[i, 0]);
            Assert.AreEqual((float)cases[i, 2], motor.SpeedFactor((Vector3)cases[i, 1]), 1e-4, "case " + i);
        }
        HeadingFollower probe = MotorAt(client, Vector3.zero);
        Assert.AreEqual(0.6f, probe.OutsideDepth(new Vector3(10.4f, 0f, 0f)), 1e-5, "depth of 10.4");
        Assert.AreEqual(0f, probe.OutsideDepth(new Vector3(float.NaN, 0f, 0f)), 0.0, "a point that is not a number");
        probe.edgeStep = 0f;
        Assert.AreEqual(0f, probe.OutsideDepth(new Vector3(50f, 0f, 0f)), 0.0, "no step, no walk");
    }

    [Test]
    IEnumerator FloorHeightIsRestoredInTheSameFrame()
    {
        PlayerParts.CentralObject(1);
        // start height, height after one frame
        float[,] cases = { { 0.0005f, 0.1f }, { 0.25f, 0.1f }, { 0.15f, 0.15f } };
        var motors = new HeadingFollower[cases.GetLength(0)];
        for (int i = 0; i < motors.Length; i++)
        {
            motors[i] = Fixture.Create("Character").AddComponent<HeadingFollower>();
            motors[i].transform.position = new Vector3(i, cases[i, 0], 0f);
        }
        yield return 0;
        for (int i = 0; i < motors.Length; i++)
            Assert.AreEqual(cases[i, 1], motors[i].transform.position.y, 1e-6, "from " + cases[i, 0]);
    }

    [Test]
    void AimingWaitsWhileTheCharacterIsDown()
    {
        MatchClient client = PlayerParts.CentralObject(1);
        HeadingFollower motor = MotorAt(client, Vector3.zero);
        motor.health = motor.gameObject.AddComponent<Health>();
        motor.health.alive = false;
        motor.AimAt(new Vector3(0f, 0f, 5f));
        Assert.AreEqual(Quaternion.identity.eulerAngles, motor.targetRotation.eulerAngles, 1e-4f, "AimAt while down");
        motor.TurnTo(new Vector3(0f, 0f, 5f));
        Assert.AreEqual(new Vector3(0f, 270f, 0f), motor.transform.rotation.eulerAngles, 1e-3f, "TurnTo still turns");
        motor.health.alive = true;
        motor.transform.rotation = Quaternion.identity;
        motor.AimAt(new Vector3(5f, 0f, 0f));
        Assert.AreEqual(Vector3.zero, motor.targetRotation.eulerAngles, 1e-3f, "AimAt along the right axis when alive");
    }
}
