using VemtaEngine;
using VemtaTesting;

// Damage 10 and push 5 at full strength, ranges 5 and 15 unless a case sets others.
class ProjectileTests
{
    [Test]
    void DamageAndPushFallOffWithDistance()
    {
        // travelled, full, max, bounces, bounce factor, bounce count, damage, push
        object[,] cases =
        {
            { 5f, 5f, 15f, 0, 1f, 0, 10, 5f },
            { 10f, 5f, 15f, 0, 1f, 0, 5, 2.5f },
            { 15f, 5f, 15f, 0, 1f, 0, 0, 0f },
            { 20f, 5f, 15f, 0, 1f, 0, 0, 0f },
            { 4f, 5f, 15f, 0, 1f, 0, 10, 5f },
            { 10f, 5f, 15f, 1, 0.5f, 1, 2, 2.5f },
            { 10f, 5f, 5f, 0, 1f, 0, 0, 0f },
            { 5f, 5f, 5f, 0, 1f, 0, 0, 0f },
            { 10f, 12f, 8f, 0, 1f, 0, 10, 5f },
            { 10f, 5f, float.PositiveInfinity, 0, 1f, 0, 10, 5f },
            { 10f, 5f, float.NaN, 0, 1f, 0, 0, 0f },
        };
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            Projectile shot = PlayerParts.Dormant<Projectile>("Shot");
            shot.SetRanges((float)cases[i, 1], (float)cases[i, 2]);
            shot.SetBounceCount((int)cases[i, 3]);
            shot.SetBounceFactor((float)cases[i, 4]);
            shot.bounceCount = (int)cases[i, 5];
            shot.travelled = (float)cases[i, 0];
            string label = "case " + i + " travelled " + cases[i, 0] + " ranges " + cases[i, 1] + "/" + cases[i, 2];
            Assert.AreEqual(cases[i, 6], shot.CurrentDamage(), label + " damage");
            float push = shot.CurrentKnockback();
            Assert.IsFalse(float.IsNaN(push), label + " push is a number");
            Assert.AreEqual((float)cases[i, 7], push, 1e-5, label + " push");
        }
    }

    [Test]
    void BouncingIsSwitchedByItsCount()
    {
        Projectile shot = PlayerParts.Dormant<Projectile>("Shot");
        shot.SetBounces(true);
        Assert.AreEqual(99999, shot.maxBounces, "SetBounces(true)");
        shot.SetBounceCount(0);
        Assert.IsFalse(shot.bounces, "SetBounceCount(0) switches bouncing off");
    }

    [Test]
    void AShotWithoutSpeedStillExpires()
    {
        Projectile shot = Fixture.Create("Shot").AddComponent<Projectile>();
        shot.Launch(0f);
        shot.BeginFlight();
        Assert.AreEqual(10f, shot.lifetime, 0.0, "lifetime of a shot with speed 0");
        shot.Launch(5f);
        shot.BeginFlight();
        Assert.AreEqual(3f, shot.lifetime, 1e-6, "maxRange 15 at speed 5");
        shot.Release();
    }

    [Test]
    void BlastPushStopsAtTheRadius()
    {
        // distance, travelled, push (radius 3, push 5 at the centre)
        float[,] cases = { { 1.5f, 0f, 2.5f }, { 0f, 0f, 5f }, { 3f, 2f, 0f }, { 4f, 0f, 0f }, { 1.5f, 4f, 0f } };
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            BlastProjectile shot = PlayerParts.Dormant<BlastProjectile>("Blast");
            shot.travelled = cases[i, 1];
            Assert.AreEqual(cases[i, 2], shot.BlastFalloff(cases[i, 0]), 1e-5, "distance " + cases[i, 0] + " travelled " + cases[i, 1]);
        }
    }
}
