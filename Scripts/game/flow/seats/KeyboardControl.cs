using VemtaEngine;

// Drives one seat's control from the keyboard, the mouse and the seat's named input axes where
// the game is not played by touch. Input names are the seat prefix, a seat index and a suffix:
// seats 0 and 1 read the inputs of whichever of the two sits on their side (see InputSeat).
// It also carries debugging keys: U toggles the markers, the match display and the sprite camera;
// I, O and P set the level of every seated player.
public class KeyboardControl : MonoBehaviour
{
    // Below this a move axis reads as released; aim axes need a firmer push.
    const float MoveThreshold = 1e-6f;
    const float AimThreshold = 0.01f;
    // In the game's input settings seat 0 has W A S D and seat 1 the keypad.
    const int LeftHandSeat = 0;
    const int RightHandSeat = 1;

    public PlayerControl control;
    public MatchClient matchClient;
    public int seat;
    public bool visible = true;

    string m_AttackName;
    string m_MoveXName;
    string m_MoveYName;
    string m_AimXName;
    string m_AimYName;
    int m_NamedSeat = -1;

    // A name the input settings lack would read as a key at rest for ever, so each is reported
    // once, here.
    void Start()
    {
        FindMatchClient();
        NameInputs();
        foreach (string name in new[] { m_AttackName, m_MoveXName, m_MoveYName, m_AimXName, m_AimYName })
        {
            if (!Input.HasAxis(name))
                Debug.LogError(GameNames.Logs.KeyboardAxisMissing + name);
        }
    }

    public void FindMatchClient()
    {
        if (matchClient != null)
            return;
        GameObject found = GameObject.Find(GameNames.Objects.CentralObject);
        matchClient = found != null ? found.GetComponent<MatchClient>() : null;
    }

    // The names follow the seat and its control, which the match set-up hands in after the
    // behaviour is made.
    void NameInputs()
    {
        int inputSeat = InputSeat();
        if (m_NamedSeat == inputSeat && m_AttackName != null)
            return;
        m_NamedSeat = inputSeat;
        string prefix = GameNames.Axes.SeatPrefix + inputSeat;
        m_AttackName = prefix + GameNames.Axes.AttackSuffix;
        m_MoveXName = prefix + GameNames.Axes.MoveXSuffix;
        m_MoveYName = prefix + GameNames.Axes.MoveYSuffix;
        m_AimXName = prefix + GameNames.Axes.AimXSuffix;
        m_AimYName = prefix + GameNames.Axes.AimYSuffix;
    }

    // W A S D belong to the seat on the left and the keypad to the seat on the right, so that two
    // people at one keyboard do not cross hands: the side seats and the top corners run right to
    // left from seat 0, so seats 0 and 1 read each other's inputs there. Seat 0 alone, in the
    // middle of the bottom edge, keeps W A S D; seats 2 and 3 keep their own.
    int InputSeat()
    {
        if (seat != LeftHandSeat && seat != RightHandSeat)
            return seat;
        float x = SeatX(control);
        if (x < 0f)
            return LeftHandSeat;
        return x > 0f ? RightHandSeat : seat;
    }

    // Where the control's seat stands across the screen; the middle for a kind that keeps no seat.
    static float SeatX(PlayerControl control)
    {
        TwinStickControl twin = control as TwinStickControl;
        if (twin != null)
            return twin.seat.x;
        StickButtonControl pad = control as StickButtonControl;
        return pad != null ? pad.seat.x : 0f;
    }

    // A keyboard that goes (the match hides its seats, or the seat's player leaves) lets go of what
    // it holds: its keys' release never reaches the control once it is gone.
    void OnDisable()
    {
        ReleaseControl();
    }

    public void ReleaseControl()
    {
        if (control == null)
            return;
        control.EndAttack();
        control.StopMove();
        TwinStickControl twin = TwinStickOf(control);
        if (twin != null)
            twin.ReleaseAim();
    }

    void Update()
    {
        if (control == null)
            return;
        NameInputs();
        bool pointerHeld = Input.GetMouseButton(0);
        bool keyWentDown = Input.anyKeyDown;

        if (Input.GetButton(m_AttackName))
            control.BeginAttack();
        else if (!Input.GetKey(KeyCode.Space) && !pointerHeld)
            control.EndAttack();

        Vector2 move = new Vector2(Input.GetAxis(m_MoveXName), Input.GetAxis(m_MoveYName));
        if (move.magnitude > MoveThreshold)
            control.Move(move);
        else if (!keyWentDown && !pointerHeld)
            control.StopMove();

        TwinStickControl twin = TwinStickOf(control);
        if (twin != null)
        {
            Vector2 aim = new Vector2(Input.GetAxis(m_AimXName), Input.GetAxis(m_AimYName));
            if (aim.magnitude > AimThreshold)
                twin.Aim(aim);
            else if (!keyWentDown && !pointerHeld)
                twin.ReleaseAim();
        }

        if (Input.GetKeyUp(KeyCode.UpArrow) || Input.GetKeyUp(KeyCode.DownArrow) || Input.GetKeyUp(KeyCode.RightArrow)
            || Input.GetKeyUp(KeyCode.LeftArrow))
            control.StopMove();

        if (Input.GetKeyDown(KeyCode.Space))
        {
            Debug.Log(GameNames.Logs.KeyboardAttackDown);
            control.BeginAttack();
        }
        else if (Input.GetKeyUp(KeyCode.Space))
        {
            Debug.Log(GameNames.Logs.KeyboardAttackUp);
            control.EndAttack();
        }

        if (Input.GetKeyDown(KeyCode.U))
            ToggleVisibility();

        Vector2 arrows = ArrowDirection();
        if (arrows != Vector2.zero)
            control.Move(arrows);

        if (Input.GetKeyUp(KeyCode.I))
            SetEveryLevel(0, false);
        else if (Input.GetKeyUp(KeyCode.O))
            SetEveryLevel(1, false);
        else if (Input.GetKeyUp(KeyCode.P))
            SetEveryLevel(2, true);
    }

    // The held arrows add into one direction, as the move axes do: a vertical and a horizontal
    // arrow walk diagonally. Of two opposite arrows, up and left win.
    static Vector2 ArrowDirection()
    {
        Vector2 direction = Vector2.zero;
        if (Input.GetKey(KeyCode.UpArrow))
            direction.y = 1f;
        else if (Input.GetKey(KeyCode.DownArrow))
            direction.y = -1f;
        if (Input.GetKey(KeyCode.LeftArrow))
            direction.x = -1f;
        else if (Input.GetKey(KeyCode.RightArrow))
            direction.x = 1f;
        return direction;
    }

    // Only the twin-stick kinds aim; the stick-and-button kinds never read the aim axes.
    static TwinStickControl TwinStickOf(PlayerControl control)
    {
        System.Type kind = control.GetType();
        if (kind == typeof(TwinStickControl) || kind == typeof(SideTwinStickControl) || kind == typeof(BottomTwinStickControl))
            return (TwinStickControl)control;
        return null;
    }

    void ToggleVisibility()
    {
        visible = !visible;
        if (matchClient != null)
            matchClient.flagA = visible;
        Debug.Log(GameNames.Logs.KeyboardVisibilityToggled + visible);
        foreach (Object found in FindObjectsOfType(typeof(GameObject)))
        {
            GameObject marked = found as GameObject;
            if (marked == null || marked.name != GameNames.Objects.RendererToggleObject)
                continue;
            Renderer shown = marked.GetComponent<Renderer>();
            if (shown != null)
                shown.enabled = visible;
        }
        GameObject cameraObject = GameObject.Find(GameNames.Objects.SpriteCamera);
        Camera camera = cameraObject != null ? cameraObject.GetComponent<Camera>() : null;
        if (camera != null)
            camera.enabled = visible;
    }

    // Without a match there is nobody to level.
    void SetEveryLevel(int level, bool animate)
    {
        if (matchClient == null || matchClient.controller == null)
            return;
        MatchController match = matchClient.controller;
        for (int k = 0; k < match.slots.Count; ++k)
        {
            GameObject avatar = matchClient.GetPlayerAt(k);
            if (avatar == null)
                continue;
            PlayerSlot slot = match.FindSlotById(avatar.GetInstanceID());
            if (slot != null)
                slot.SetLevel(level, animate);
        }
    }
}
