using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The camera over the players and the focus point the match client computes under them.
public class GroupCameraTests
{
    const float StartHeight = 10f;

    static MatchClient ClientWithPlayers(params Vector3[] at)
    {
        MatchController match = PlayersFixture.InstallMatch(false);
        match.running = true;
        for (int i = 0; i < at.Length; ++i)
        {
            GameObject player = Fixture.Create("player " + i);
            player.transform.position = at[i];
            match.players.Add(player);
        }
        MatchClient client = PlayersFixture.Dormant<MatchClient>(GameNames.Objects.CentralObject);
        client.controller = match;
        return client;
    }

    // A camera looking straight down from StartHeight, started over one frame.
    static IEnumerator StartCamera(MatchClient client, GroupCamera[] made)
    {
        GameObject holder = Fixture.Create("group camera");
        holder.transform.position = new Vector3(0f, StartHeight, 0f);
        holder.transform.rotation = Quaternion.Euler(90f, 0f, 0f);
        holder.AddComponent<Camera>();
        made[0] = holder.AddComponent<GroupCamera>();
        made[0].matchClient = client;
        made[0].suspended = true;
        yield return null;
    }

    [Test]
    public IEnumerator ASmallScreenStartsTheCameraOneLower()
    {
        MatchClient client = ClientWithPlayers(Vector3.zero);
        var made = new GroupCamera[1];
        yield return StartCamera(client, made);
        GroupCamera camera = made[0];
        float drop = Mathf.Max(Screen.width, Screen.height) < 500 ? 1f : 0f;
        Assert.AreEqual(StartHeight - drop, camera.baseHeight, 0.0001, Screen.width + " x " + Screen.height + " start height");
        Assert.AreEqual(camera.baseHeight, camera.transform.position.y, 0.0001, "placed there");
        Assert.IsTrue(client.groupCamera == camera && client.viewCamera == camera.camera, "the hub knows the camera");
        Assert.IsTrue(camera.groundSize.x > 0f && camera.groundSize.y > 0f, "a visible ground");
        Assert.IsTrue(client.groundAxes[0].sqrMagnitude >= client.groundAxes[1].sqrMagnitude, "the longer axis first");
        Assert.AreEqual(0.35f * client.groundAxes[0].magnitude, client.reach[0], 0.0001, "reach along the longer axis");
        Assert.AreEqual(0.35f * client.groundAxes[1].magnitude, client.reach[1], 0.0001, "reach along the shorter axis");
        Assert.IsTrue(client.reachSeen == client.reach, "the second reference follows the reaches");
    }

    [Test]
    public void TheSpreadBoundariesChangeNothing()
    {
        GroupCamera camera = PlayersFixture.Dormant<GroupCamera>("spread rule");
        float h = 4f;
        // radius, sign: out past 0.6 of h, in below 0.55 of h
        object[][] cases =
        {
            new object[] { 0.6f * h, 0 }, new object[] { 0.6f * h + 0.001f, 1 }, new object[] { 0.55f * h, 0 },
            new object[] { 0.55f * h - 0.001f, -1 }, new object[] { 0.575f * h, 0 }, new object[] { 0f, -1 },
        };
        foreach (object[] row in cases)
            Assert.AreEqual((int)row[1], camera.SpreadSign((float)row[0], h), "radius " + row[0]);
    }

    // The camera rises at its zoom speed while the players spread past the screen's edge share,
    // up to its band above the start height, sinks while they close up, down to the start height,
    // and a single player brings it back to within its band of the start height.
    [Test]
    public IEnumerator TheZoomFollowsTheSpreadWithinItsBand()
    {
        const float Band = 4.5f;
        float step = 4f / 60f;
        // players, height above the start, frames, height above the start after them (tolerance)
        object[][] cases =
        {
            new object[] { new[] { new Vector3(-100f, 0f, 0f), new Vector3(100f, 0f, 0f) }, 0f, 30, 30 * step, step },
            new object[] { new[] { new Vector3(-100f, 0f, 0f), new Vector3(100f, 0f, 0f) }, 0f, 120, Band, 0.001f },
            new object[] { new[] { Vector3.zero, Vector3.zero }, 3f, 30, 3f - 30 * step, step },
            new object[] { new[] { Vector3.zero, Vector3.zero }, 3f, 120, 0f, 0.001f },
            new object[] { new[] { Vector3.zero }, 3f, 120, 0.37f, 0.04f },
        };
        foreach (object[] row in cases)
        {
            Vector3[] players = (Vector3[])row[0];
            MatchClient client = ClientWithPlayers(players);
            var made = new GroupCamera[1];
            yield return StartCamera(client, made);
            GroupCamera camera = made[0];
            camera.ChangeHeight((float)row[1]);
            client.playerPositions = players;
            client.playerRotations = new Quaternion[players.Length];
            client.focusPoint = Vector3.zero;
            camera.suspended = false;
            for (int frame = 0; frame < (int)row[2]; frame++)
                yield return null;
            string label = players.Length + " players " + (players[0] - players[players.Length - 1]).magnitude + " apart from "
                           + row[1] + " up, " + row[2] + " frames";
            Assert.AreEqual((float)row[3], camera.transform.position.y - camera.baseHeight, (float)row[4], label);
            Fixture.DestroyClones();
            yield return null;
        }
    }

    [Test]
    public IEnumerator ALongFrameMovesTheLeadAtMostPointEight()
    {
        MatchClient client = ClientWithPlayers(Vector3.zero);
        var made = new GroupCamera[1];
        yield return StartCamera(client, made);
        client.playerRotations = new[] { Quaternion.identity };
        made[0].UpdateLead(0.5f);
        Assert.AreEqual(new Vector3(0.8f, 0f, 0f), made[0].lead, 0.0001f, "0.2 s of lead speed towards the heading");
        Assert.AreEqual(new Vector3(3.2f, 0f, 0f), made[0].leadTarget, 0.0001f, "lead distance ahead");

        client.controller.running = false;
        made[0].UpdateLead(0.5f);
        Assert.AreEqual(new Vector3(0.8f, 0f, 0f), made[0].lead, 0.0001f, "no lead while the match is not running");
    }

    [Test]
    public IEnumerator ReleaseRestoresTheHeightAfterAFocus()
    {
        MatchClient client = ClientWithPlayers(Vector3.zero, new Vector3(1f, 0f, 1f));
        var made = new GroupCamera[1];
        yield return StartCamera(client, made);
        GroupCamera camera = made[0];
        camera.suspended = false;
        camera.ChangeHeight(2f);
        float before = camera.transform.position.y;
        camera.FocusOn(new Vector3(20f, 0f, 20f));
        camera.ChangeHeight(1f);
        Assert.IsTrue(client.focusActive, "focusing");
        for (int i = 0; i < 30; ++i)
            yield return null;
        Vector3 glided = camera.transform.position;
        Assert.IsTrue(glided.x > 1f && glided.z > 1f, "glided towards the point");
        camera.Release();
        Assert.IsFalse(client.focusActive, "released");
        Assert.AreEqual(new Vector3(glided.x, before, glided.z), camera.transform.position, 0.0001f, "height restored");
        Assert.AreEqual(before, camera.height, 0.0001, "the zoom steps from the restored height");
        camera.ChangeHeight(0.5f);
        Assert.AreEqual(before + 0.5f, camera.transform.position.y, 0.0001, "the next zoom step starts there");
    }

    [Test]
    public IEnumerator TheFocusPointFollowsThePlayersOnlyThroughAGroupCamera()
    {
        MatchClient client = ClientWithPlayers(new Vector3(-2f, 0f, 1f), new Vector3(4f, 0f, 1f));
        client.focusPoint = new Vector3(7f, 7f, 7f);
        client.UpdateFocus();
        Assert.AreEqual(new Vector3(7f, 7f, 7f), client.focusPoint, 0f, "no group camera: no update");

        var made = new GroupCamera[1];
        yield return StartCamera(client, made);
        client.UpdateFocus();
        Assert.AreEqual(new Vector3(1f, 0f, 1f), client.focusPoint, 0.01f, "the ground under the players' centre");
        Assert.AreEqual(2, client.playerPositions.Length, "both players seen");

        client.controller.players.Add(null);
        client.focusPoint = new Vector3(7f, 7f, 7f);
        client.UpdateFocus();
        Assert.AreEqual(0, client.playerPositions.Length, "a slot without its player empties the positions");
        Assert.AreEqual(new Vector3(7f, 7f, 7f), client.focusPoint, 0f, "and keeps the focus point");
    }
}
