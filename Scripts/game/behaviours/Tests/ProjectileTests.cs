using System.Reflection;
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

    // A contact as the physics step reports it: the object hit and its collider.
    static Collision ContactWith(Collider hit)
    {
        var contact = new Collision();
        typeof(Collision).GetField("m_Collider", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(contact, hit);
        return contact;
    }

    static MessageRecorder Enemy(string name)
    {
        GameObject enemy = Fixture.Create(name);
        enemy.tag = GameNames.Tags.Enemy;
        enemy.AddComponent<SphereCollider>();
        return enemy.AddComponent<MessageRecorder>();
    }

    // One physics step can report several contacts of a shot: the first releases it, and the rest
    // must neither damage nor push anything. Launched again, it hits as before.
    [Test]
    void AReleasedShotIgnoresTheRestOfItsStepUntilLaunchedAgain()
    {
        Projectile shot = Fixture.Create("Shot").AddComponent<Projectile>();
        shot.gameObject.tag = GameNames.Tags.PlayerShot;
        MessageRecorder first = Enemy("First enemy");
        MessageRecorder second = Enemy("Second enemy");
        shot.Launch(5f);
        shot.OnHit(ContactWith(first.collider));
        shot.OnHit(ContactWith(second.collider));
        Assert.IsTrue(shot.released, "released by its first contact");
        Assert.AreEqual(1, first.damage.Count, "the first contact is hit");
        Assert.AreEqual(0, second.damage.Count + second.pushes.Count, "a later contact of the step is not");
        shot.Launch(5f);
        Assert.IsFalse(shot.released, "a launch clears the mark");
        shot.OnHit(ContactWith(second.collider));
        Assert.AreEqual(1, second.damage.Count, "the next flight hits again");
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
