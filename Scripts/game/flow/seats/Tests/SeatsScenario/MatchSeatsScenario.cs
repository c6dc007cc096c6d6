using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The match screen entered through its host with four players seated in the corners, two with a
// twin-stick control and two with a stick and an attack button, armed as the countdown arms them
// when the level is played. The scene holds still for a few frames so that the player's
// screenshot catches the controls drawn from the game's atlas; the log names what each seat got.
public class MatchSeatsScenario
{
    // The frame the scenario's screenshot is taken at (frames count from 0): the controls were
    // armed and drawn some frames before.
    public const int ShotFrame = 12;
    const int HoldUntilFrame = ShotFrame + 3;
    const float CameraDistance = -250f;
    const float CameraNear = 1f;
    const float CameraFar = 5000f;
    const int ClearSolidColour = 2;
    // Seat = place in the match: top right, top left, bottom left, bottom right.
    static readonly int[] SeatKinds = { 0, 1, 0, 1 };

    ScreenHost m_Host;

    [Test]
    IEnumerator FourCornerSeatsShowTheirControls()
    {
        EventBus.Init();
        TouchInput.touchCount = 0;
        ScreenHost.PixelScale = DeviceRules.PixelScale(Screen.width, Screen.height);
        ScreenHost.LayoutScale = 1f / ScreenHost.PixelScale;
        Debug.Log("match seats: screen " + Screen.width + "x" + Screen.height);
        m_Host = new ScreenHost();
        m_Host.screens = new ScreenStack();
        m_Host.camera = SpriteCamera();
        m_Host.match = new MatchController(m_Host, m_Host.camera);
        m_Host.screens.SetPending(m_Host.match);
        m_Host.screens.RequestSwitch();
        m_Host.Step();
        MatchController match = m_Host.match;
        Assert.IsTrue(match.activeScreen, "the match screen is entered");

        for (int seat = 0; seat < MatchController.SeatCount; ++seat)
        {
            PlayerSlot slot = match.slots[seat];
            slot.ready = true;
            slot.characterType = SeatKinds[seat];
            // A bare avatar: the controls need no character behind them to be drawn.
            slot.avatar = new GameObject("Seat avatar " + seat);
            slot.avatar.AddComponent(typeof(AvatarTally));
        }
        match.RebuildLists();
        // The level's own start (its camera, its set-up, the countdown and music) is not part of
        // this scene: only the seats are armed.
        SetupState setup = match.setupState;
        setup.countdown.firstEntry = false;
        setup.machine.ChangeState(setup.countdown);
        for (int seat = 0; seat < MatchController.SeatCount; ++seat)
        {
            PlayerControl control = match.slots[seat].control;
            Assert.IsNotNull(control, "the control of seat " + seat);
            Debug.Log("match seats: seat " + seat + " kind " + SeatKinds[seat] + " " + control.GetType().Name);
        }

        while (Time.frameCount <= HoldUntilFrame)
        {
            EventBus.Update();
            m_Host.UpdateScreen();
            m_Host.Step();
            yield return 0;
        }
        Debug.Log("match seats: back sprites " + (match.backSprites.capacity - match.backSprites.freeCount)
                  + " at frame " + Time.frameCount);
        m_Host.screens.current = null;
        match.Leave();
        foreach (PlayerSlot slot in match.slots)
            Object.Destroy(slot.avatar);
    }

    // As the host's own: orthographic over the sprite layer, its long side 1024 units; it clears
    // the colour too, since no scene camera draws before it here.
    static Camera SpriteCamera()
    {
        GameObject cameraObject = new GameObject(GameNames.Objects.SpriteCamera);
        Camera camera = cameraObject.AddComponent(typeof(Camera)) as Camera;
        camera.orthographic = true;
        camera.orthographicSize = DeviceRules.OrthographicSize(Screen.width, Screen.height);
        camera.depth = 1f;
        camera.cullingMask = 1 << GameNames.Layers.Sprites;
        camera.nearClipPlane = CameraNear;
        camera.farClipPlane = CameraFar;
        camera.clearFlags = ClearSolidColour;
        cameraObject.transform.position = new Vector3(0f, 0f, CameraDistance);
        return camera;
    }
}
