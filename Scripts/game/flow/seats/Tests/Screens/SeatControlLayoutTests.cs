using VemtaEngine;
using VemtaTesting;

// The six seat control kinds built at their seats on a landscape screen of 1024 x 768 or
// 480 x 320 pixels, as the host measures it: the larger side spans 1024 layout units, so the half
// sizes are (512, 384) and (512, 341.33). Each run checks its own screen's cases.
class SeatControlLayoutTests
{
    SpriteBatch m_Batch;
    EntityManager m_Manager;

    void Begin()
    {
        float longSide = Mathf.Max(Screen.width, Screen.height);
        Assert.IsTrue(Screen.width > Screen.height, "played on a landscape screen");
        // Before any layout table is first used.
        ScreenHost.PixelScale = longSide / 1024f;
        ScreenHost.LayoutScale = 1024f / longSide;
        // A ring 200 high (radius 100 at scale 1) and a button face 100 wide.
        foreach (int index in new[] { 2, 3, 4, 58 })
            FrameTable.SetFrame(index, new FFrame(0, 0, 100, 200));
        FrameTable.SetFrame(4, new FFrame(0, 0, 100, 100));
        m_Batch = new SpriteBatch("tests/sprites", null, 0, 64, 32, 16, false, true);
        m_Manager = new EntityManager(8, null, 0);
    }

    void End()
    {
        m_Manager.DestroyAll();
        m_Batch.Destroy();
        ScreenHost.PixelScale = 1f;
        ScreenHost.LayoutScale = 1f;
    }

    static float Turn(float z)
    {
        z %= 360f;
        return z > 180f ? z - 360f : z <= -180f ? z + 360f : z;
    }

    PlayerControl Make(int kind, EntityTransform seat)
    {
        switch (kind)
        {
        case 0: return new TwinStickControl(null, m_Manager, m_Batch, null, seat);
        case 1: return new StickButtonControl(null, m_Manager, m_Batch, null, seat);
        case 2: return new BottomTwinStickControl(null, m_Manager, m_Batch, null, seat);
        case 3: return new BottomStickButtonControl(null, m_Manager, m_Batch, null, seat);
        case 4: return new SideTwinStickControl(null, m_Manager, m_Batch, null, seat);
        default: return new SideStickButtonControl(null, m_Manager, m_Batch, null, seat);
        }
    }

    // The entity of the left (move) and right (aim stick or attack button) widget.
    static int[] Widgets(PlayerControl control)
    {
        TwinStickControl twin = control as TwinStickControl;
        if (twin != null)
            return new[] { twin.moveStick.entityIndex, twin.aimStick.entityIndex };
        StickButtonControl pad = (StickButtonControl)control;
        return new[] { pad.stick.entityIndex, pad.button.entityIndex };
    }

    // Positions worked out by hand: anchor + R(rotation) * offset * scale, R turning
    // counter-clockwise. Corner kinds: (-90, 216), (90, 216) at 0.9 for twin sticks, (-70, 200),
    // (90, 180) for stick and button; side kinds (-hh + 115, 100), (hh - 115, 100); bottom kinds at
    // (0, -hh) with (-hw + 115, 100) and its mirror, on a small screen 160 further in and 1.5 times
    // larger. The right widget is the aim stick or the attack button; its hit radius is the
    // drawn one times the kind's hit factor (3 at the bottom, 2 at the sides), and a widened
    // button swallows touches.
    [Test]
    void EachKindPlacesItsWidgetsAtItsSeat()
    {
        Begin();
        var cases = new[] {
            new { screen = 1024, kind = 0, seat = 0, left = new Vector3(431.814f, 189.263f, 0f),
                  right = new Vector3(317.263f, 303.814f, 0f), leftScale = 0.585f, rightScale = 0.585f, turn = 135f,
                  hit = 58.5f, swallows = false },
            new { screen = 1024, kind = 1, seat = 2, left = new Vector3(-420.076f, -193.081f, 0f),
                  right = new Vector3(-321.081f, -320.360f, 0f), leftScale = 0.65f, rightScale = 0.8f, turn = -45f,
                  hit = 40f, swallows = false },
            new { screen = 1024, kind = 2, seat = 1, left = new Vector3(-397f, -284f, 0f),
                  right = new Vector3(397f, -284f, 0f), leftScale = 0.65f, rightScale = 0.65f, turn = 0f,
                  hit = 65f, swallows = false },
            new { screen = 1024, kind = 3, seat = 3, left = new Vector3(-397f, -284f, 0f),
                  right = new Vector3(397f, -284f, 0f), leftScale = 0.65f, rightScale = 0.8f, turn = 0f,
                  hit = 120f, swallows = true },
            new { screen = 1024, kind = 4, seat = 4, left = new Vector3(412f, -269f, 0f),
                  right = new Vector3(412f, 269f, 0f), leftScale = 0.65f, rightScale = 0.65f, turn = 90f,
                  hit = 65f, swallows = false },
            new { screen = 1024, kind = 5, seat = 5, left = new Vector3(-412f, 269f, 0f),
                  right = new Vector3(-412f, -269f, 0f), leftScale = 0.65f, rightScale = 0.8f, turn = -90f,
                  hit = 80f, swallows = true },
            new { screen = 480, kind = 0, seat = 0, left = new Vector3(431.814f, 146.596f, 0f),
                  right = new Vector3(317.263f, 261.147f, 0f), leftScale = 0.585f, rightScale = 0.585f, turn = 135f,
                  hit = 58.5f, swallows = false },
            new { screen = 480, kind = 1, seat = 2, left = new Vector3(-420.076f, -150.415f, 0f),
                  right = new Vector3(-321.081f, -277.694f, 0f), leftScale = 0.65f, rightScale = 0.8f, turn = -45f,
                  hit = 40f, swallows = false },
            new { screen = 480, kind = 2, seat = 1, left = new Vector3(-355.5f, -191.333f, 0f),
                  right = new Vector3(355.5f, -191.333f, 0f), leftScale = 0.975f, rightScale = 0.975f, turn = 0f,
                  hit = 97.5f, swallows = false },
            new { screen = 480, kind = 3, seat = 3, left = new Vector3(-355.5f, -191.333f, 0f),
                  right = new Vector3(355.5f, -191.333f, 0f), leftScale = 0.975f, rightScale = 1.2f, turn = 0f,
                  hit = 180f, swallows = true },
            new { screen = 480, kind = 4, seat = 4, left = new Vector3(412f, -226.333f, 0f),
                  right = new Vector3(412f, 226.333f, 0f), leftScale = 0.65f, rightScale = 0.65f, turn = 90f,
                  hit = 65f, swallows = false },
            new { screen = 480, kind = 5, seat = 5, left = new Vector3(-412f, 226.333f, 0f),
                  right = new Vector3(-412f, -226.333f, 0f), leftScale = 0.65f, rightScale = 0.8f, turn = -90f,
                  hit = 80f, swallows = true },
        };
        int played = 0;
        foreach (var c in cases)
        {
            if (c.screen != Screen.width)
                continue;
            ++played;
            string name = "kind " + c.kind + " at seat " + c.seat;
            // Seats 0 to 3 are the corners, 4 and 5 the sides.
            EntityTransform seat = c.seat < 4 ? SeatLayout.seats[c.seat] : SeatLayout.sideSeats[c.seat - 4];
            PlayerControl control = Make(c.kind, seat);
            Assert.AreEqual(2, m_Manager.liveCount, name + ": two widgets, none left where a first build put them");
            int[] widgets = Widgets(control);
            FEntity left = m_Manager.entities[widgets[0]];
            FEntity right = m_Manager.entities[widgets[1]];
            Assert.AreEqual(c.left, left.position, 1e-2f, name + ": left widget");
            Assert.AreEqual(c.right, right.position, 1e-2f, name + ": right widget");
            Assert.AreEqual(c.leftScale, left.visual.scale, 1e-5, name + ": left scale");
            Assert.AreEqual(c.rightScale, right.visual.scale, 1e-5, name + ": right scale");
            Assert.AreEqual(Turn(c.turn), Turn(left.rotation.z), 1e-3, name + ": left turn");
            Assert.AreEqual(Turn(c.turn), Turn(right.rotation.z), 1e-3, name + ": right turn");
            Assert.AreEqual(c.hit, right.touch.hitRadius, 1e-3, name + ": right hit radius");
            Assert.AreEqual(c.swallows, right.touch.consumeTouches, name + ": right swallows");
            LogCapture.Take(LogType.Log, GameNames.Logs.TwinSticksHidden, c.kind == 2 || c.kind == 4 ? 1 : 0);
            m_Manager.DestroyAll();
        }
        Assert.AreEqual(6, played, "one case per kind on this screen");
        End();
    }

    // Hiding and showing a bottom or side control later rebuilds it at its own layout; only the
    // constructor widens the button, so the rebuilt one is plain again.
    [Test]
    void RebuildKeepsTheLayoutButNotTheWideButton()
    {
        Begin();
        foreach (int kind in new[] { 2, 3, 4, 5 })
        {
            PlayerControl control = Make(kind, SeatLayout.seats[0]);
            int[] before = Widgets(control);
            Vector3 left = m_Manager.entities[before[0]].position, right = m_Manager.entities[before[1]].position;
            float rightScale = m_Manager.entities[before[1]].visual.scale;
            control.Hide();
            Assert.AreEqual(0, m_Manager.liveCount, "kind " + kind + ": hidden");
            control.Show();
            int[] after = Widgets(control);
            Assert.AreEqual(left, m_Manager.entities[after[0]].position, 1e-3f, "kind " + kind + ": left again");
            Assert.AreEqual(right, m_Manager.entities[after[1]].position, 1e-3f, "kind " + kind + ": right again");
            if (control is StickButtonControl)
            {
                Assert.AreEqual(rightScale * 50f, m_Manager.entities[after[1]].touch.hitRadius, 1e-3,
                                "kind " + kind + ": a plain button");
                Assert.IsFalse(m_Manager.entities[after[1]].touch.consumeTouches, "kind " + kind + ": lets touches through");
            }
            LogCapture.Take(LogType.Log, GameNames.Logs.TwinSticksHidden, control is TwinStickControl ? 2 : 0);
            m_Manager.DestroyAll();
        }
        End();
    }
}
