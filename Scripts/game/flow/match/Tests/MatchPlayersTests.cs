using System.Collections;
using VemtaEngine;
using VemtaTesting;

class MatchPlayersTests
{
    static string P(float x, float y, float rotation)
    {
        return x + "," + y + "," + rotation;
    }

    static string Place(EntityTransform t)
    {
        return t.x + "," + t.y + "," + t.rotation;
    }

    static string Place(EntityManager entities, int entity)
    {
        FEntity e = entities.entities[entity];
        return e.position.x + "," + e.position.y + "," + e.rotation.z;
    }

    // The seats, panels and leave buttons of a table of 1 to 4 players: seats on the screen's
    // edges and corners (hw, hh: half the screen, one layout unit per pixel), panels of three or
    // four players 55 units further in, and 40 more from the edge their toggle's knob would cross.
    [Test]
    void SeatsFollowThePlayerCount()
    {
        float hw = Screen.width * 0.5f;
        float hh = Screen.height * 0.5f;
        string corners = P(hw, hh, 135) + "/" + P(hw - 55 - 40, hh - 55, 135) + " " + P(-hw, hh, -135) + "/"
                         + P(-hw + 55, hh - 55 - 40, -135) + " " + P(-hw, -hh, -45) + "/" + P(-hw + 55 + 40, -hh + 55, -45)
                         + " " + P(hw, -hh, 45) + "/" + P(hw - 55, -hh + 55 + 40, 45);
        // count → seats with a panel (seat transform / panel transform), leave button A, B, start turn
        object[,] cases =
        {
            { 1, P(0, -hh, 0) + "/" + P(0, -hh, 0), P(hw + 120, 0, 0), P(hw - 120 + 9000, 0, 0), 0f },
            { 2, P(hw, 0, 90) + "/" + P(hw, 0, 90) + " " + P(-hw, 0, -90) + "/" + P(-hw, 0, -90), P(0, hh + 120, 0),
              P(0, hh - 120, 180), 90f },
            { 3, corners, P(0, hh + 120, 0), P(0, hh - 120, 180), 90f },
            { 4, corners, P(0, hh + 120, 0), P(0, hh - 120, 180), 90f },
        };
        for (int c = 0; c < cases.GetLength(0); ++c)
        {
            int count = (int)cases[c, 0];
            MatchPlayersFixture f = new MatchPlayersFixture(count);
            MatchPlayers players = new MatchPlayers(f.controller);
            players.Enter(null);
            string seats = "";
            for (int i = 0; i < 4; ++i)
            {
                PlayerSlot slot = f.Slot(i);
                if (slot.optionPanel == null)
                    continue;
                Assert.IsNotNull(slot.toggleButton, count + " players: seat " + i + " has a toggle with its panel");
                seats += (seats.Length > 0 ? " " : "") + Place(slot.seatTransform) + "/" + Place(slot.optionPanel.transform);
            }
            Assert.AreEqual(cases[c, 1], seats, count + " players: seats");
            EntityManager entities = f.controller.entities;
            Assert.AreEqual(cases[c, 2], Place(entities, players.leaveButtonA.entityIndex), count + " players: leave A");
            Assert.AreEqual(cases[c, 3], Place(entities, players.leaveButtonB.entityIndex), count + " players: leave B");
            Assert.AreEqual((float)cases[c, 4], entities.entities[players.startButton.entityIndex].rotation.z,
                            count + " players: start button turn");
            Assert.IsFalse(players.startButton.shown, count + " players: start hidden before anyone sits");
            Assert.IsTrue(f.lobby.showing, count + " players: the lobby shows while seating");
            players.Exit();
            f.Done();
        }
    }

    // Three players at four corners: the start shows at the third seat and the empty corner's
    // widgets leave; a fourth pick is refused; one player standing up brings them back.
    [Test]
    void ThreePlayersFillTheTableAndTheEmptyCornerSlidesAway()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(3);
        MatchPlayers players = new MatchPlayers(f.controller);
        players.Enter(null);
        f.Pick(players, 0, 0, 1);
        f.Pick(players, 1, 1, 1);
        Assert.IsFalse(players.startButton.shown, "two of three seated: no start");
        Assert.IsFalse(f.Slot(3).optionPanel.locked, "two of three seated: the fourth panel stays");
        f.Pick(players, 2, 2, 1);
        Assert.AreEqual(3, players.seated, "seated");
        Assert.IsTrue(players.startButton.shown, "three of three seated: start shown");
        Assert.IsTrue(f.Slot(3).optionPanel.locked && f.Slot(3).toggleButton.hidden, "the empty corner slid out");

        players.PickColour(f.Slot(3).optionPanel, 3);
        Assert.IsFalse(f.Slot(3).ready, "a full table refuses a pick");
        Assert.IsNull(f.Slot(3).avatar, "no avatar for a refused pick");
        Assert.AreEqual(3, players.seated, "seated after the refused pick");

        players.DropColour(f.Slot(1).optionPanel, 1);
        Assert.AreEqual(2, players.seated, "seated after a drop");
        Assert.IsFalse(f.Slot(1).ready, "the dropped seat is free");
        Assert.IsFalse(players.startButton.shown, "start hidden after a drop");
        Assert.IsFalse(f.Slot(3).optionPanel.locked || f.Slot(3).toggleButton.hidden, "the empty corner came back");
        // Dropping a seat nobody holds changes nothing.
        players.DropColour(f.Slot(1).optionPanel, 1);
        Assert.AreEqual(2, players.seated, "seated after dropping a free seat");
        players.Exit();
        f.Done();
    }

    // A seated player picking another colour keeps his seat with a new avatar; the count stays.
    [Test]
    void AColourChangeKeepsTheSeat()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(1);
        MatchPlayers players = new MatchPlayers(f.controller);
        players.Enter(null);
        f.Pick(players, 0, 0, 1);
        GameObject first = f.Slot(0).avatar;
        Assert.IsTrue(players.startButton.shown, "one of one seated: start shown");
        Assert.IsTrue(ReferenceEquals(first, f.controller.GetPlayerAt(0)), "the seated avatar plays at once");
        players.PickColour(f.Slot(0).optionPanel, 2);
        f.GiveTally(0, 1);
        Assert.AreEqual(1, players.seated, "seated after the change");
        Assert.AreEqual(2, f.Slot(0).seatColour, "the new colour");
        Assert.IsTrue(f.Slot(0).ready && f.Slot(0).avatar != null && !ReferenceEquals(first, f.Slot(0).avatar),
                      "a new avatar for the new colour");
        Assert.IsTrue(players.startButton.shown, "start still shown");
        Assert.IsTrue(ReferenceEquals(f.Slot(0).avatar, f.controller.GetPlayerAt(0)) && f.controller.players.Count == 1,
                      "the new avatar plays in the old one's place");
        players.Exit();
        f.Done();
    }

    // Character types once the start is confirmed: one player takes the bottom edge, two the
    // sides, three or four keep their toggles' choice.
    [Test]
    void TheStartSettlesTheCharacterTypes()
    {
        // types of the ready seats (in seat order) → types after the start; "n" = networked
        string[,] cases =
        {
            { "1", "3" }, { "0", "2" }, { "1 0", "5 4" }, { "0 1", "4 5" }, { "1 0 1", "1 0 1" },
            { "0 1 1 0", "0 1 1 0" }, { "n 1 1", "3 1" },
        };
        for (int c = 0; c < cases.GetLength(0); ++c)
        {
            string given = cases[c, 0];
            MatchPlayersFixture f = new MatchPlayersFixture(4);
            MatchPlayers players = new MatchPlayers(f.controller);
            if (given.StartsWith("n "))
            {
                f.controller.networked = true;
                given = given.Substring(2);
            }
            string[] types = given.Split(' ');
            for (int i = 0; i < types.Length; ++i)
            {
                f.Slot(i).ready = true;
                f.Slot(i).characterType = int.Parse(types[i]);
            }
            players.AssignCharacterTypes();
            string result = "";
            for (int i = 0; i < types.Length; ++i)
                result += (i > 0 ? " " : "") + f.Slot(i).characterType;
            Assert.AreEqual(cases[c, 1], result, "types " + cases[c, 0]);
            f.Done();
        }
    }

    // The confirmed start raises the seats-ready event once the table is full, never before; a
    // cancelled prompt puts the start button back to its released look.
    [Test]
    void StartPressedRaisesSeatsReadyOnlyAtAFullTable()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(2);
        MatchPlayers players = new MatchPlayers(f.controller);
        players.Enter(null);
        MatchPlayersFixture.EventRecorder heard = new MatchPlayersFixture.EventRecorder(MatchPlayers.EventKey);
        f.Pick(players, 0, 1, 1);
        EventBus.Send(MatchPlayers.EventKey, GameNames.Events.StartPressedEvent);
        Assert.AreEqual(0, heard.Count(GameNames.Events.SeatsReadyEvent), "one of two seated: no start");

        f.Pick(players, 1, 3, 1);
        f.Slot(1).characterType = 0;
        // Names meant for other states, a foreign one and none at all change nothing.
        string[] others = { GameNames.Events.Choice1Event, GameNames.Events.OpenMenuEvent, "NotAnEvent", null };
        foreach (string other in others)
            EventBus.Send(MatchPlayers.EventKey, other);
        Assert.AreEqual(0, heard.Count(GameNames.Events.SeatsReadyEvent), "other names: no start");
        Assert.AreEqual("1 0", f.Slot(0).characterType + " " + f.Slot(1).characterType, "other names: types kept");
        EventBus.Send(MatchPlayers.EventKey, GameNames.Events.StartPressedEvent);
        Assert.AreEqual(1, heard.Count(GameNames.Events.SeatsReadyEvent), "two of two seated: started");
        Assert.AreEqual("5 4", f.Slot(0).characterType + " " + f.Slot(1).characterType, "side-seat types");

        SpriteBatch front = f.controller.frontSprites;
        players.startButton.ShowPressed();
        EventBus.Send(MatchPlayers.EventKey, GameNames.Events.DeselectEvent);
        Assert.AreEqual(104f, front.sprites[players.startButton.upperArrow].layer, "arrows back on top after a cancel");
        heard.Stop();
        players.Exit();
        f.Done();
    }

    // Leaving the seating removes its widgets and entities and fills the level's gauge with the
    // seated avatars' tally, whatever maximum the scene left.
    [Test]
    void ExitFillsTheGaugeWithTheTallyAndRemovesTheWidgets()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(4);
        int before = f.LiveEntities();
        MatchPlayers players = new MatchPlayers(f.controller);
        players.Enter(null);
        f.Pick(players, 0, 0, 3);
        f.Pick(players, 2, 1, 4);
        players.Exit();
        Assert.AreEqual(7, f.level.gaugeMax, "gauge maximum");
        Assert.AreEqual(7, f.level.gaugeValue, "gauge value");
        Assert.AreEqual(1f, f.level.GaugeFraction(), "gauge fraction");
        Assert.IsFalse(f.lobby.showing, "the lobby hides");
        Assert.AreEqual(before, f.LiveEntities(), "entities left by the seating");
        for (int i = 0; i < 4; ++i)
            Assert.IsTrue(f.Slot(i).optionPanel == null && f.Slot(i).toggleButton == null, "seat " + i + " forgets its widgets");
        f.Done();
    }

    // Colours from a peer or a widget outside 0 to 3 are refused where they enter.
    [Test]
    void ColoursOutsideTheFourAreRefused()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(4);
        MatchPlayers players = new MatchPlayers(f.controller);
        players.Enter(null);
        players.SetFirstFreeSlotValue(7);
        players.PickColour(f.Slot(0).optionPanel, -1);
        players.ReleaseRemotePlayer(4);
        LogCapture.Take(LogType.Error, GameNames.Logs.SeatColourRefused, 3);
        for (int i = 0; i < 4; ++i)
            Assert.IsFalse(f.Slot(i).ready, "seat " + i + " stays free");
        Assert.AreEqual(0, players.seated, "seated");
        players.Exit();
        f.Done();
    }

    // A seat colour arriving from the relay goes to the last free seat that has no avatar.
    [Test]
    void ARemoteColourTakesTheLastFreeSeat()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(4);
        MatchPlayers players = new MatchPlayers(f.controller);
        f.Slot(3).ready = true;
        players.SetFirstFreeSlotValue(2);
        Assert.IsTrue(f.Slot(2).ready && f.Slot(2).seatColour == 2, "seat 2 takes the colour");
        Assert.IsTrue(ReferenceEquals(f.Slot(2), players.FindSlotByValue(2)), "found by its colour");
        players.ReleaseRemotePlayer(2);
        Assert.IsFalse(f.Slot(2).ready, "released");
        f.Slot(3).ready = false;
        f.Done();
    }

    // A networked seating talks through a relay object of its own, with a network view, enabled
    // and handing received calls to this seating; Exit removes it.
    [Test]
    IEnumerator ANetworkedSeatingOwnsItsRelay()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(1);
        f.controller.networked = true;
        MatchPlayers players = new MatchPlayers(f.controller);
        players.Enter(null);
        MatchRpcRelay relay = players.relay;
        Assert.IsNotNull(relay, "a relay");
        Assert.IsTrue(relay.relayEnabled && ReferenceEquals(relay.players, players), "enabled, bound to the seating");
        NetworkView view = relay.GetComponent(typeof(NetworkView)) as NetworkView;
        Assert.IsNotNull(view, "a network view beside it");
        GameObject relayObject = players.relayObject;
        players.Exit();
        yield return 0;
        Assert.IsTrue(relayObject == null, "the relay object is gone");
        f.controller.networked = false;
        f.Done();
    }
}
