using System.Collections.Generic;
using VemtaEngine;

// Stands in for a seated character's control: keeps what the keyboard tells it this frame.
class RecordingSeatControl : PlayerControl
{
    public readonly List<string> heard = new List<string>();

    public override void Move(Vector2 v) { heard.Add("Move(" + v.x + ", " + v.y + ")"); }
    public override void StopMove() { heard.Add("StopMove"); }
    public override void BeginAttack() { heard.Add("BeginAttack"); }
    public override void EndAttack() { heard.Add("EndAttack"); }
}

// A seated player's avatar: logs the level changes its seat sends it and takes the tuning.
class RecordingAvatar : MonoBehaviour
{
    void OnLevelChanged(int level) { Debug.Log("keyboard: " + name + " level changed to " + level); }
    void TuneCount(int value) { }
    void TuneAmount(float value) { }
    void TuneFlag(bool value) { }
    void TuneSpread(float value) { }
    void TuneReach(float value) { }
}

// A keyboard control on seat 0 of a match of two seated players, with the marker, camera and
// match display its visibility key toggles. Each frame it logs what the control heard and, when
// they change, the toggled states and the seats' levels.
public class KeyboardScenario : MonoBehaviour
{
    RecordingSeatControl m_Control = new RecordingSeatControl();
    KeyboardControl m_Keys;
    MatchClient m_Client;
    Renderer m_Markers;
    Camera m_SpriteCamera;
    MatchController m_Match;
    string m_Shown = "";
    string m_Levels = "";

    void Start()
    {
        m_Match = new MatchController(null, null);
        for (int k = 0; k < 2; ++k)
        {
            PlayerSlot slot = new PlayerSlot(m_Match);
            slot.seatColour = k;
            slot.level = 1;
            slot.avatar = new GameObject("avatar " + k);
            slot.avatar.AddComponent(typeof(RecordingAvatar));
            m_Match.slots.Add(slot);
            m_Match.players.Add(slot.avatar);
        }
        GameObject central = new GameObject(GameNames.Objects.CentralObject);
        m_Client = central.AddComponent(typeof(MatchClient)) as MatchClient;
        // Only its display flag and its match are wanted here, not its level.
        m_Client.enabled = false;
        m_Client.controller = m_Match;
        m_Markers = new GameObject(GameNames.Objects.RendererToggleObject).AddComponent(typeof(LineRenderer)) as Renderer;
        m_SpriteCamera = new GameObject(GameNames.Objects.SpriteCamera).AddComponent(typeof(Camera)) as Camera;
        m_SpriteCamera.enabled = true;
        m_Keys = new GameObject("Keyboard").AddComponent(typeof(KeyboardControl)) as KeyboardControl;
        m_Keys.seat = 0;
        m_Keys.control = m_Control;
    }

    void LateUpdate()
    {
        int frame = Time.frameCount;
        if (m_Control.heard.Count > 0)
            Debug.Log("keyboard: frame " + frame + " heard " + string.Join(" ", m_Control.heard.ToArray()));
        m_Control.heard.Clear();
        string shown = "shown " + m_Keys.visible + " markers " + m_Markers.enabled + " camera " + m_SpriteCamera.enabled
                       + " display " + m_Client.flagA;
        if (shown != m_Shown)
            Debug.Log("keyboard: frame " + frame + " " + shown);
        m_Shown = shown;
        string levels = "levels " + m_Match.slots[0].level + " " + m_Match.slots[1].level;
        if (levels != m_Levels)
            Debug.Log("keyboard: frame " + frame + " " + levels);
        m_Levels = levels;
    }
}
