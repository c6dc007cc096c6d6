using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// A behaviour that only runs routines for the tests.
class RoutineHost : MonoBehaviour
{
}

// Receives what a character going down tells its own object.
class DownMessages : MonoBehaviour
{
    public List<string> heard = new List<string>();

    void OnDown() { heard.Add("down"); }
    void OnGameOver() { heard.Add("game over"); }
    void OnRespawn() { heard.Add("respawn"); }
}

// The timed routines of the player behaviours, over game time.
class CoroutineTests
{
    const float Frame = 1f / 60f;

    [Test]
    IEnumerator TimedCallsTimeOutAfterTheirDelay()
    {
        // delay, seconds until the timeout (a delay that is not a number counts as none)
        float[,] cases = { { 0.1f, 0.1f }, { 0.25f, 0.25f }, { 0f, 0f }, { float.NaN, 0f } };
        RoutineHost host = Fixture.Create("Routines").AddComponent<RoutineHost>();
        float started = Time.time;
        var calledAt = new float[cases.GetLength(0)];
        for (int i = 0; i < calledAt.Length; i++)
        {
            int index = i;
            calledAt[i] = -1f;
            host.StartCoroutine(TimedCall.CallAfterDelay(cases[i, 0], () => calledAt[index] = Time.time));
        }
        while (Time.time - started < 0.5f)
            yield return 0;
        for (int i = 0; i < calledAt.Length; i++)
        {
            Assert.IsTrue(calledAt[i] >= 0f, "delay " + cases[i, 0] + ": timed out");
            Assert.AreEqual(cases[i, 1], calledAt[i] - started, Frame + 0.0001, "delay " + cases[i, 0] + ": when");
        }

        // Single play: a character at 0 hit points goes down 0.1 s later.
        PlayerParts.CentralObject(1);
        GameObject character = Fixture.Create("Character");
        Health health = character.AddComponent<Health>();
        DownMessages messages = character.AddComponent<DownMessages>();
        yield return 0;
        health.ChangeHealth(-100);
        float hit = Time.time;
        Assert.IsTrue(health.IsAlive(), "still up in the frame of the hit");
        while (health.IsAlive() && Time.time - hit < 1f)
            yield return 0;
        Assert.AreEqual(0.1, Time.time - hit, Frame + 0.0001, "down 0.1 s after the hit");
        Assert.AreEqual("down|game over|respawn", string.Join("|", messages.heard.ToArray()), "messages in order");
    }

    [Test]
    IEnumerator AKnockedOutCharacterLeavesItsPadWhereItFell()
    {
        PlayerParts.CentralObject(2);
        GameObject character = Fixture.Create("Character");
        character.transform.position = new Vector3(3f, 0.8f, -2f);
        GameObject bar = Fixture.Create("Bar");
        Health health = character.AddComponent<Health>();
        health.barObject = bar;
        health.slotIndex = 2;
        health.reviveRewards = new GameObject[1];
        // An inactive template, as prefabs are: its copy does not start, and the test reads its fields.
        GameObject template = Fixture.Create("Pad template");
        template.active = false;
        template.AddComponent<RevivePad>();
        template.transform.localScale = new Vector3(3f, 3f, 3f);
        health.revivePadPrefab = template;
        yield return 0;

        float started = Time.time;
        health.StartCoroutine(health.KnockOut(1f));
        while (Time.time - started < 0.9f)
            yield return 0;
        Assert.IsTrue(character.active, "still shown before the death clip ends");
        Assert.IsTrue(health.revivePad == null, "no pad yet");
        while (character.active && Time.time - started < 2f)
            yield return 0;
        // Two waits in a row (0.6 s, then 0.4 s) may each end up to a frame late.
        Assert.AreEqual(1.0, Time.time - started, 2f * Frame + 0.0001, "gone when the death clip ends");
        Assert.IsFalse(bar.active, "its bar hidden with it");
        GameObject padObject = health.revivePad;
        Assert.IsNotNull(padObject, "a pad is left");
        Assert.IsTrue(padObject.transform.parent == character.transform, "held by the character");
        Assert.AreEqual(new Vector3(3f, 0.1f, -2f), padObject.transform.position, 1e-4f, "at its feet, 0.1 above the ground");
        Assert.AreEqual(Vector3.one, padObject.transform.localScale, 1e-6f, "at unit scale");
        RevivePad pad = padObject.GetComponent<RevivePad>();
        Assert.IsTrue(pad.player == character, "the pad knows whom to revive");
        Assert.AreEqual(2, pad.slotIndex, "and its slot");
        Assert.IsTrue(pad.rewardPrefabs == health.reviveRewards, "and the rewards");
    }

    [Test]
    IEnumerator ThePelletGunEjectsAShellAMomentLater()
    {
        System.Action removePools = PlayersFixture.BuildPools(false);
        try
        {
            PlayerParts.CentralObject(1);
            SinglePool pellets = ObjectPool.pools[PoolableType.Pellet];
            foreach (GameObject pooled in pellets.objects)
                pooled.AddComponent<Projectile>();
            GameObject holder = Fixture.Create("Pellet gun");
            PelletGun gun = holder.AddComponent<PelletGun>();
            GameObject ejector = Fixture.Create("Ejector");
            ejector.transform.position = new Vector3(1f, 2f, 3f);
            yield return 0;
            gun.ejectionPoint = ejector.transform;
            gun.aimRotation = Quaternion.Euler(0f, 90f, 0f);
            SinglePool shells = ObjectPool.pools[PoolableType.PelletShell];
            int before = shells.available;
            int pelletsBefore = pellets.available;

            gun.Fire();
            float fired = Time.time;
            Assert.AreEqual(pelletsBefore - 5, pellets.available, "five pellets out at once");
            Assert.AreEqual(before, shells.available, "no shell yet");
            while (shells.available == before && Time.time - fired < 2f)
                yield return 0;
            Assert.AreEqual(0.55, Time.time - fired, Frame + 0.0001, "the shell 0.55 s after the shot");
            Assert.AreEqual(before - 1, shells.available, "one shell");
            GameObject shell = null;
            for (int i = 0; i < shells.capacity; i++)
                if (!shells.free[i])
                    shell = shells.objects[i];
            Assert.AreEqual(ejector.transform.position, shell.transform.position, 1e-4f, "at the ejection point");
            Assert.AreEqual(0f, Quaternion.Angle(gun.aimRotation, shell.transform.rotation), 0.01, "turned as the gun aims");
        }
        finally
        {
            removePools();
        }
    }
}
