using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The scene helpers and gadgets: the shuttle, the damage zone, the occupancy switch, the effect
// switch, the enter-exit spawner, timed removal and hiding, the camera anchor and camera facers.
public class SceneGadgetTests
{
    static GameObject At(string name, Vector3 position)
    {
        GameObject made = Fixture.Create(name);
        made.transform.position = position;
        return made;
    }

    static WaypointShuttle Shuttle(Vector3 from, float yaw)
    {
        GameObject holder = At("Shuttle", from);
        holder.transform.rotation = Quaternion.Euler(0f, yaw, 0f);
        WaypointShuttle shuttle = holder.AddComponent<WaypointShuttle>();
        shuttle.waypointA = At("Waypoint A", Vector3.zero);
        shuttle.waypointB = At("Waypoint B", new Vector3(10f, 0f, 0f));
        shuttle.spinner = Fixture.Create("Spinner");
        shuttle.spinner.transform.parent = holder.transform;
        return shuttle;
    }

    [Test]
    public IEnumerator AShuttleHeadsForTheFartherWaypointFirst()
    {
        // start x between A (0) and B (10), heading for A
        float[,] cases = { { 2f, 0f }, { 8f, 1f }, { 5f, 0f } };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            WaypointShuttle shuttle = Shuttle(new Vector3(cases[i, 0], 0f, 0f), 0f);
            yield return 0;
            Assert.AreEqual(cases[i, 1] == 1f, shuttle.headingToA, "starting at x = " + cases[i, 0]);
            float towards = shuttle.headingToA ? -5f : 5f;
            Assert.AreEqual(new Vector3(towards, 0f, 0f), shuttle.velocity, 0.001f, "velocity from x = " + cases[i, 0]);
            shuttle.enabled = false;
        }
    }

    // Frames until the shuttle's heading becomes the given one, at most a limit.
    static IEnumerator UntilHeading(WaypointShuttle shuttle, bool towardsA, int[] frames)
    {
        frames[0] = 0;
        while (shuttle.headingToA != towardsA && frames[0] < 240)
        {
            frames[0] += 1;
            yield return 0;
        }
    }

    [Test]
    public IEnumerator ATurnedShuttleStillShuttlesBetweenItsWaypoints()
    {
        // Turned a quarter round: its own axes are not the world's.
        WaypointShuttle shuttle = Shuttle(new Vector3(2f, 0f, 0f), 90f);
        yield return 0;
        Assert.IsFalse(shuttle.headingToA, "heading for B first");
        var frames = new int[1];
        yield return UntilHeading(shuttle, true, frames);
        Vector3 p = shuttle.transform.position;
        Assert.IsTrue(shuttle.headingToA, "turned at B: " + p);
        Assert.IsTrue(p.x >= 9f && p.x < 9.1f && Mathf.Abs(p.z) < 0.01f, "turned within a unit of B, on the line: " + p);
        float spun = shuttle.spinner.transform.eulerAngles.y;
        Assert.AreEqual(90f * (frames[0] + 1) / 60f, spun, 2.0, "the spinner turns 90° a second");
        yield return UntilHeading(shuttle, false, frames);
        p = shuttle.transform.position;
        Assert.IsFalse(shuttle.headingToA, "turned at A: " + p);
        Assert.IsTrue(p.x <= 1f && p.x > 0.9f && Mathf.Abs(p.z) < 0.01f, "turned within a unit of A, on the line: " + p);
    }

    static Health Victim(string tag, int health)
    {
        GameObject holder = Fixture.Create("Victim " + tag);
        holder.tag = tag;
        holder.active = false;
        Health h = holder.AddComponent<Health>();
        h.maxHealth = 100;
        h.health = health;
        holder.AddComponent<BoxCollider>();
        return h;
    }

    [Test]
    public IEnumerator ADamageZoneHurtsAtOnceThenEveryHalfSecond()
    {
        DamageZone zone = Fixture.Create("Damage zone").AddComponent<DamageZone>();
        Health player = Victim(GameNames.Tags.Player, 100);
        WaveLevel.Enter(zone, player.GetComponent<Collider>());
        Assert.AreEqual(80, player.health, "20 at once");
        yield return new WaitForSeconds(0.45f);
        Assert.AreEqual(80, player.health, "nothing more within half a second");
        yield return new WaitForSeconds(0.1f);
        Assert.AreEqual(60, player.health, "20 more after half a second");
        yield return new WaitForSeconds(0.5f);
        Assert.AreEqual(40, player.health, "and again");
        WaveLevel.Exit(zone, player.GetComponent<Collider>());
        yield return new WaitForSeconds(0.6f);
        Assert.AreEqual(40, player.health, "nothing after leaving");

        // One victim: the latest tagged entry; anyone tagged leaving ends the damage.
        Health blocker = Victim(GameNames.Tags.Blocker, 100);
        WaveLevel.Enter(zone, WaveLevel.Body(GameNames.Tags.Enemy));
        Assert.IsFalse(zone.active, "an enemy is not hurt");
        WaveLevel.Enter(zone, player.GetComponent<Collider>());
        WaveLevel.Enter(zone, blocker.GetComponent<Collider>());
        Assert.AreEqual(20, player.health, "player hurt on entry");
        Assert.AreEqual(80, blocker.health, "blocker hurt on entry");
        yield return new WaitForSeconds(0.55f);
        Assert.AreEqual(20, player.health, "only the latest victim is hurt again");
        Assert.AreEqual(60, blocker.health, "the blocker is");
        WaveLevel.Exit(zone, player.GetComponent<Collider>());
        yield return new WaitForSeconds(0.55f);
        Assert.AreEqual(60, blocker.health, "the player leaving ends the damage");

        // An object without health in the zone hurts nobody.
        WaveLevel.Enter(zone, WaveLevel.Body(GameNames.Tags.Player));
        Assert.IsFalse(zone.active, "nothing to hurt");
    }

    [Test]
    public void AnOccupancySwitchStaysOnWhileAnyPlayerIsInside()
    {
        OccupancySwitch occupancy = Fixture.Create("Occupancy").AddComponent<OccupancySwitch>();
        GameObject target = Fixture.Create("Lamp");
        target.active = false;
        occupancy.targets = new[] { target };
        Collider first = WaveLevel.Body(GameNames.Tags.Player);
        Collider second = WaveLevel.Body(GameNames.Tags.Player);
        // step, switched on after it, players counted inside
        object[,] steps =
        {
            { "enemy enters", false, 0 },
            { "first enters", true, 1 },
            { "second enters", true, 2 },
            { "first leaves", true, 1 },
            { "second leaves", false, 0 },
            { "first leaves again, never having come back", false, 0 },
            { "second leaves again", false, 0 },
            { "first enters once more", true, 1 },
        };
        for (int i = 0; i < steps.GetLength(0); ++i)
        {
            switch (i)
            {
                case 0: WaveLevel.Enter(occupancy, WaveLevel.Body(GameNames.Tags.Enemy)); break;
                case 1: WaveLevel.Enter(occupancy, first); break;
                case 2: WaveLevel.Enter(occupancy, second); break;
                case 3: WaveLevel.Exit(occupancy, first); break;
                case 4: WaveLevel.Exit(occupancy, second); break;
                case 5: WaveLevel.Exit(occupancy, first); break;
                case 6: WaveLevel.Exit(occupancy, second); break;
                case 7: WaveLevel.Enter(occupancy, first); break;
            }
            Assert.AreEqual(steps[i, 1], occupancy.switchedOn, (string)steps[i, 0]);
            Assert.AreEqual(steps[i, 1], target.active, (string)steps[i, 0] + ": target");
            Assert.AreEqual(steps[i, 2], occupancy.occupants, (string)steps[i, 0] + ": players inside");
        }
        occupancy.gameObject.SendMessage(GameNames.Messages.OccupancyExtra);
        Assert.IsTrue(target.active, "switched on by message");
    }

    [Test]
    public void AnEffectSwitchShowsItsObjectsAndLeavesWhatIsMissing()
    {
        EffectSwitch effect = Fixture.Create("Effect").AddComponent<EffectSwitch>();
        effect.SendMessage(GameNames.Messages.EffectShow);
        effect.SendMessage(GameNames.Messages.EffectOn);
        effect.SendMessage(GameNames.Messages.EffectOff);

        effect.shownObject = Fixture.Create("Shown");
        effect.emitterObject = Fixture.Create("Emitter");
        GameObject child = Fixture.Create("Emitter child");
        child.transform.parent = effect.emitterObject.transform;
        effect.shownObject.active = false;
        effect.emitterObject.SetActiveRecursively(false);
        effect.SendMessage(GameNames.Messages.EffectShow);
        Assert.IsTrue(effect.shownObject.active, "shown object active");
        Assert.IsTrue(effect.emitterObject.active, "emitter object active");
        Assert.IsFalse(child.active, "its children as they were");
        effect.SendMessage(GameNames.Messages.EffectOff);
        effect.SendMessage(GameNames.Messages.EffectOn);
    }

    [Test]
    public void AnEnterExitSpawnerDropsAPrefabOnEveryEntryAndExit()
    {
        EnterExitSpawner spawner = At("Spawner", new Vector3(3f, 0f, 4f)).AddComponent<EnterExitSpawner>();
        spawner.enterPrefab = Fixture.Create("Entered marker");
        spawner.exitPrefab = Fixture.Create("Left marker");
        Collider player = WaveLevel.Body(GameNames.Tags.Player);
        WaveLevel.Enter(spawner, WaveLevel.Body(GameNames.Tags.Enemy));
        WaveLevel.Enter(spawner, player);
        WaveLevel.Exit(spawner, player);
        WaveLevel.Enter(spawner, player);
        int entered = 0, left = 0;
        foreach (Object found in Object.FindObjectsOfType(typeof(Transform)))
        {
            GameObject copy = ((Transform)found).gameObject;
            if (copy.name == "Entered marker(Clone)")
            {
                entered += 1;
                Assert.AreEqual(new Vector3(3f, 0f, 4f), copy.transform.position, 0.001f, "dropped where the spawner stands");
            }
            else if (copy.name == "Left marker(Clone)")
                left += 1;
            else
                continue;
            Object.Destroy(copy);
        }
        Assert.AreEqual(2, entered, "a copy of the enter prefab per entry");
        Assert.AreEqual(1, left, "a copy of the exit prefab per exit");
        LogCapture.Take(LogType.Log, GameNames.Logs.PlayerEnteredSpawner, 2);
        LogCapture.Take(LogType.Log, GameNames.Logs.PlayerLeftSpawner, 1);
    }

    [Test]
    public IEnumerator TimedHelpersHideAndRemoveTheirObjects()
    {
        GameObject hidden = Fixture.Create("Hidden soon");
        GameObject child = Fixture.Create("Hidden child");
        child.transform.parent = hidden.transform;
        hidden.AddComponent<HideAfterStart>();
        GameObject removed = Fixture.Create("Removed later");
        removed.AddComponent<AutoDestroy>();
        yield return new WaitForSeconds(0.05f);
        Assert.IsTrue(hidden.active, "still shown right after its start");
        yield return new WaitForSeconds(0.1f);
        Assert.IsFalse(hidden.active || child.active, "hidden with its hierarchy after 0.1 s");
        yield return new WaitForSeconds(2.7f);
        Assert.IsTrue(removed != null, "still there before 3 s");
        yield return new WaitForSeconds(0.3f);
        Assert.IsTrue(removed == null, "removed after 3 s");
    }

    [Test]
    public IEnumerator ACameraAnchorLooksAndGivesTheCameraBack()
    {
        var level = new WaveLevel(1);
        try
        {
            GameObject cameraObject = At(GameNames.Objects.GroupCameraObject, new Vector3(0f, 12f, 0f));
            GroupCamera groupCamera = cameraObject.AddComponent<GroupCamera>();
            // Not started: the test moves the camera itself.
            groupCamera.enabled = false;
            groupCamera.cam = cameraObject.transform;
            groupCamera.matchClient = level.client;
            CameraAnchor anchor = At("Anchor", new Vector3(6f, 0f, 2f)).AddComponent<CameraAnchor>();
            yield return 0;

            anchor.SendMessage(GameNames.Messages.Execute);
            Assert.IsTrue(level.client.focusActive, "the camera looks at the anchor");
            Assert.AreEqual(new Vector3(6f, 0f, 2f), groupCamera.goal, 0.001f, "its goal is the anchor");
            cameraObject.transform.position = new Vector3(6f, 4f, 2f);
            anchor.SendMessage(GameNames.Messages.Execute);
            Assert.IsFalse(level.client.focusActive, "given back to the players");
            Assert.AreEqual(12f, cameraObject.transform.position.y, 0.001, "at the height it had");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator ACameraFacerIsTurnedOnlyWhileEnabled()
    {
        var level = new WaveLevel(1);
        try
        {
            CameraFacer facer = Fixture.Create("Facer").AddComponent<CameraFacer>();
            yield return 0;
            Assert.IsTrue(level.client.facers.Contains(facer), "listed while enabled");
            facer.SetEuler(new Vector3(0f, 45f, 0f));
            Assert.AreEqual(45f, facer.transform.eulerAngles.y, 0.01, "turned by the match client");
            facer.enabled = false;
            Assert.IsFalse(level.client.facers.Contains(facer), "not listed while disabled");
            facer.enabled = true;
            Assert.IsTrue(level.client.facers.Contains(facer), "listed again");
            Object.Destroy(facer.gameObject);
            yield return 0;
            Assert.AreEqual(0, level.client.FacerCount(), "gone with its object");
        }
        finally
        {
            level.Restore();
        }
    }
}
