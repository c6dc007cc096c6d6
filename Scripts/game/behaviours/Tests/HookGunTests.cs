using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The hook is thrown away from the arena's floor and walls, so that only what a test puts in its
// way touches it.
class HookGunTests
{
    static readonly Vector3 OpenSpace = new Vector3(100f, 1.2f, 100f);

    static GameObject HookPrefab()
    {
        GameObject prefab = Fixture.Create("Hook prefab");
        prefab.active = false;
        prefab.AddComponent<SphereCollider>();
        prefab.AddComponent<Rigidbody>();
        prefab.AddComponent<HookProjectile>();
        GameObject rope = Fixture.Create(GameNames.Objects.HookRope);
        rope.transform.parent = prefab.transform;
        return prefab;
    }

    // A started gun holding its hook, at the given place, throwing at the given speed along +x.
    static IEnumerator StartGun(HookGun[] made, Vector3 at, float speed)
    {
        GameObject character = Fixture.Create("Hook gunner");
        character.transform.position = at;
        HookGun gun = character.AddComponent<HookGun>();
        gun.beamPrefab = HookPrefab();
        gun.projectileSpeed = speed;
        made[0] = gun;
        yield return null;
        Assert.IsNotNull(gun.hook, "the gun made its hook");
        Assert.IsFalse(gun.hookObject.active, "the hook waits put away");
    }

    static void Discard(HookGun gun)
    {
        if (gun != null && gun.hookObject != null)
            Object.Destroy(gun.hookObject);
    }

    [Test]
    IEnumerator TheHookTurnsBackAtItsRangeAndIsPutAwayWhenBack()
    {
        PlayerParts.CentralObject(1);
        var made = new HookGun[1];
        yield return StartGun(made, OpenSpace, 12f);
        HookGun gun = made[0];
        try
        {
            Assert.AreEqual(100f, gun.rangeSquared, 0.0, "range 10, squared");
            gun.Fire();
            HookProjectile hook = gun.hook;
            float nextShot = gun.nextShotTime;
            Assert.IsTrue(gun.hookOut && gun.hookObject.active, "thrown");
            yield return null;
            gun.Fire();
            Assert.AreEqual(nextShot, gun.nextShotTime, 0.0, "a second throw while the hook is out does not move the shot clock");

            float started = Time.time;
            while (!hook.returning && Time.time - started < 3f)
                yield return null;
            Assert.IsTrue(hook.returning, "turned back");
            float travelled = Mathf.Sqrt(hook.TravelledSquared());
            Assert.IsTrue(travelled > 10f && travelled < 10f + 2f * 12f / 60f, "turned back after 10 units, not " + travelled);
            Assert.AreEqual(GameNames.Layers.HookReturning, hook.gameObject.layer, "returning layer");

            while (gun.hookOut && Time.time - started < 6f)
                yield return null;
            Assert.IsFalse(gun.hookOut, "the gun put the hook away once it was back");
            Assert.IsFalse(gun.hookObject.active, "put away");
            Assert.IsFalse(hook.returning, "ready for the next throw");
            Assert.AreEqual(GameNames.Layers.HookOut, hook.gameObject.layer, "flying-out layer again");
            Assert.IsTrue((hook.transform.position - gun.transform.position).sqrMagnitude < 2f, "back at the gun");
        }
        finally
        {
            Discard(gun);
        }
    }

    [Test]
    IEnumerator ContactsHurtAndTheFirstTurnsTheHookBackAfterATenthOfASecond()
    {
        PlayerParts.CentralObject(1);
        var made = new HookGun[1];
        yield return StartGun(made, OpenSpace, 12f);
        HookGun gun = made[0];
        try
        {
            gun.Fire();
            HookProjectile hook = gun.hook;
            // Far enough out that the way back takes longer than a frame.
            while (hook.TravelledSquared() < 9f)
                yield return null;
            // tag, held by the hook, damage messages, pushes (while flying out)
            object[,] cases =
            {
                { GameNames.Tags.Enemy, false, 1, 1 },
                { GameNames.Tags.Enemy, true, 0, 1 },
                { GameNames.Tags.Player, false, 0, 0 },
                { "Untagged", false, 0, 0 },
            };
            var struck = new MessageRecorder[cases.GetLength(0)];
            for (int i = 0; i < struck.Length; i++)
            {
                GameObject target = Fixture.Create("Touched " + i);
                target.tag = (string)cases[i, 0];
                target.transform.position = gun.transform.position + new Vector3(2f, 0f, 2f * i);
                struck[i] = target.AddComponent<MessageRecorder>();
                hook.heldTarget = (bool)cases[i, 1] ? target : null;
                hook.HitObject(target.transform, target);
            }
            hook.heldTarget = null;
            float contact = Time.time;
            hook.HitObject(struck[0].transform, struck[0].gameObject);
            for (int i = 0; i < struck.Length; i++)
            {
                int hits = i == 0 ? 2 : 1;
                Assert.AreEqual((int)cases[i, 2] * hits, struck[i].damage.Count, "damage messages, case " + i);
                Assert.AreEqual((int)cases[i, 3] * hits, struck[i].pushes.Count, "pushes, case " + i);
            }
            Assert.AreEqual(-gun.shotDamage, struck[0].damage[0], "full damage at the first contact");
            Assert.IsTrue(struck[0].pushes[0].x > 0f, "pushed away from the thrower");

            while (!hook.returning && Time.time - contact < 1f)
                yield return null;
            float waited = Time.time - contact;
            Assert.IsTrue(waited >= 0.1f && waited <= 0.1f + 2f / 60f, "back 0.1 s after the first contact, not " + waited);
            hook.HitObject(struck[0].transform, struck[0].gameObject);
            Assert.AreEqual(3, struck[0].damage.Count, "a returning hook still hurts");
            Assert.AreEqual(2, struck[0].pushes.Count, "but pushes no more");
        }
        finally
        {
            Discard(gun);
        }
    }

    [Test]
    IEnumerator AHookThatCannotReachItsAnchorStillComesBack()
    {
        PlayerParts.CentralObject(1);
        var made = new HookGun[1];
        yield return StartGun(made, OpenSpace, 12f);
        HookGun gun = made[0];
        try
        {
            gun.Fire();
            // The returning hook keeps its height, so an anchor this far below stays out of reach.
            GameObject sunk = Fixture.Create("Sunk anchor");
            sunk.transform.position = OpenSpace + new Vector3(0f, -8f, 0f);
            gun.hook.anchor = sunk.transform;
            yield return null;
            gun.hook.StartReturn();
            float turned = Time.time;
            while (gun.hookOut && Time.time - turned < 8f)
                yield return null;
            float took = Time.time - turned;
            Assert.IsFalse(gun.hookOut, "the gun got its hook back");
            Assert.IsTrue(took > 1f, "not before a failed return was plain, took " + took);
        }
        finally
        {
            Discard(gun);
        }
    }

    [Test]
    IEnumerator EveryGunPullsItsHookBackToItself()
    {
        PlayerParts.CentralObject(2);
        GameObject sceneAnchor = Fixture.Create(GameNames.Objects.HookAnchor);
        Fixture.Create(GameNames.Objects.HookAnchorChild).transform.parent = sceneAnchor.transform;
        var first = new HookGun[1];
        var second = new HookGun[1];
        yield return StartGun(first, OpenSpace, 12f);
        yield return StartGun(second, OpenSpace + new Vector3(0f, 0f, 10f), 12f);
        try
        {
            first[0].Fire();
            second[0].Fire();
            yield return null;
            Assert.IsTrue(first[0].hook.anchor == first[0].transform, "the first gun's hook comes back to it");
            Assert.IsTrue(second[0].hook.anchor == second[0].transform, "the second gun's hook comes back to it");
        }
        finally
        {
            Discard(first[0]);
            Discard(second[0]);
        }
    }

    [Test]
    IEnumerator AHookThatStrikesAnEnemyHurtsItAndComesBack()
    {
        PlayerParts.CentralObject(1);
        var made = new HookGun[1];
        Vector3 at = OpenSpace + new Vector3(0f, 0f, 20f);
        yield return StartGun(made, at, 12f);
        HookGun gun = made[0];
        try
        {
            GameObject enemy = Fixture.Create("Hooked enemy");
            enemy.tag = GameNames.Tags.Enemy;
            enemy.transform.position = at + new Vector3(4f, 0f, 0f);
            enemy.transform.localScale = new Vector3(1f, 4f, 4f);
            enemy.AddComponent<BoxCollider>();
            MessageRecorder struck = enemy.AddComponent<MessageRecorder>();
            yield return null;
            gun.Fire();
            float thrown = Time.time;
            while (struck.damage.Count == 0 && Time.time - thrown < 2f)
                yield return null;
            Assert.AreEqual(1, struck.damage.Count, "struck once");
            Assert.AreEqual(-gun.shotDamage, struck.damage[0], "full damage");
            Assert.AreEqual(1, struck.pushes.Count, "and pushed");
            float contact = Time.time;
            while (!gun.hook.returning && Time.time - contact < 1f)
                yield return null;
            Assert.IsTrue(gun.hook.returning && Time.time - contact <= 0.1f + 2f / 60f, "turned back shortly after the contact");
            while (gun.hookOut && Time.time - thrown < 6f)
                yield return null;
            Assert.IsFalse(gun.hookOut, "back and put away");
        }
        finally
        {
            Discard(gun);
        }
    }

    [Test]
    IEnumerator TheCharacterFacesTheHookOnceItIsAwayFromTheMuzzle()
    {
        PlayerParts.CentralObject(1);
        var made = new HookGun[1];
        Vector3 at = OpenSpace + new Vector3(0f, 0f, -20f);
        yield return StartGun(made, at, 0f);
        HookGun gun = made[0];
        try
        {
            gun.motor = PlayerParts.Dormant<HeadingFollower>("Motor");
            gun.motor.transform.position = at;
            GameObject head = Fixture.Create("Hook head");
            gun.Fire();
            gun.hook.head = head;
            // head offset from the gun, the character's right axis afterwards (unturned: +x)
            object[,] cases =
            {
                { new Vector3(0f, 0f, 1f), new Vector3(1f, 0f, 0f) },
                { new Vector3(0f, 0f, 3f), new Vector3(0f, 0f, 1f) },
                { new Vector3(-3f, 0f, 0f), new Vector3(-1f, 0f, 0f) },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                head.transform.position = at + (Vector3)cases[i, 0];
                yield return null;
                Assert.AreEqual((Vector3)cases[i, 1], gun.motor.transform.right, 1e-4f, "head at " + cases[i, 0]);
            }
        }
        finally
        {
            Discard(gun);
        }
    }

    // The hook flies along its right axis: aimed at an enemy, that axis must point at it.
    [Test]
    IEnumerator AnAimedHookFliesAtItsTarget()
    {
        MatchClient client = PlayerParts.CentralObject(1);
        Vector3[] offsets = { new Vector3(3f, 0f, 4f), new Vector3(-5f, 0f, 0f), new Vector3(0f, 0f, -6f) };
        foreach (Vector3 offset in offsets)
        {
            var made = new HookGun[1];
            yield return StartGun(made, OpenSpace, 12f);
            HookGun gun = made[0];
            GameObject enemy = Fixture.Create("Hooked enemy");
            enemy.tag = GameNames.Tags.Enemy;
            enemy.AddComponent<BoxCollider>();
            enemy.transform.position = OpenSpace + offset;
            try
            {
                gun.isPlayer = true;
                gun.eyeOffset = Vector3.zero;
                // Aim only: a thrown hook would outlive the test.
                gun.nextShotTime = float.MaxValue;
                yield return 0;
                client.director.visible.Clear();
                client.director.visible.Add(enemy);
                gun.PressTrigger();
                yield return 0;
                gun.ReleaseTrigger();
                Assert.AreEqual(offset.normalized, gun.aimRotation * Vector3.right, 1e-4f, "enemy at " + offset + ": the hook's heading");
            }
            finally
            {
                client.director.visible.Clear();
                Discard(gun);
                Object.Destroy(enemy);
            }
        }
    }
}
