using System.Collections.Generic;
using VemtaEngine;

// A round control in the middle of the screen that the players turn like a dial: a finger that
// lands on the ring and slides turns it by the angle it sweeps about the screen centre, and a
// released dial keeps spinning and slows down. The hub is a button: pressing it shrinks the dial
// and a tap posts the dismiss event. The dial reads the frame's touch list itself; its entity has
// no touch circle.
//
// The hub press belongs to the finger that made it, so a ring drag ending while another finger
// holds the hub is not a tap. Records of fingers that vanish from the touch list (lifted off the
// rim, or lost without an end) are dropped, so they never hold the hub or leak.
public class RotaryDial : HostedEntityBehaviour
{
    public const int DialEntityKind = 9;
    public const int DialFrame = 65;
    public const int DialSpriteLayer = -1;
    public const float HubRadius = 200f;
    public const float RimRadius = 305f;
    public const float TapSlop = 10f;
    public const float MaxSpin = 10f;
    public const float SpinDecay = 0.96f;
    public const float PressedScale = 0.9f;
    public const float LookSeconds = 0.05f;
    const int TouchCapacity = 10;
    const int EaseLinear = 0;

    public EntityManager entities;
    public SpriteBatch sprites;
    public SpriteLayer textLayer;
    public Dictionary<int, DialTouch> touches;
    public MatchController context;
    public float hubRadius;
    public float rimRadius;
    public float dragThreshold;
    // Degrees per frame, remembered from the last drag for the spin-down.
    public float spin;
    public bool hubPressed;
    public int stillFrames;

    readonly List<int> m_Absent = new List<int>(TouchCapacity);

    public RotaryDial(MatchController context)
        : base(context)
    {
        float s = ScreenHost.PixelScale;
        hubRadius = HubRadius * s;
        rimRadius = RimRadius * s;
        dragThreshold = TapSlop;
        touches = new Dictionary<int, DialTouch>(TouchCapacity);
        this.context = context;
        entities = context.entities;
        sprites = context.frontSprites;
        textLayer = context.textLayer;
        Build();
    }

    public void Build()
    {
        entityIndex = entities.CreateEntity(DialEntityKind);
        if (entityIndex < 0)
            return;
        entities.AttachBehaviour(entityIndex, this);
        int sprite = entities.AttachSprite(entityIndex, sprites, Vector3.zero, FrameTable.GetFrame(DialFrame));
        if (sprite >= 0)
            sprites.SetLayer(sprite, DialSpriteLayer, false);
    }

    // A second call, after the entity's slot went to another owner, leaves that owner alone.
    public void Destroy()
    {
        if (Alive())
            entities.DestroyEntity(entityIndex);
    }

    bool Alive()
    {
        return entityIndex >= 0 && entities.entities[entityIndex].active && entities.entities[entityIndex].behaviour == this;
    }

    public override void OnUpdate()
    {
        Vector2 c = ScreenCentre();
        bool moved = false;
        for (int i = 0; i < TouchInput.touchCount; ++i)
        {
            FTouch t = TouchInput.touches[i];
            if (!TouchInput.IsInCircle(i, c, rimRadius))
            {
                LeaveRim(t.fingerId);
                continue;
            }
            bool onHub = TouchInput.IsInCircle(i, c, hubRadius);
            switch (t.phase)
            {
            case TouchInput.PhaseBegan:
                stillFrames = 0;
                moved = true;
                spin = 0f;
                Begin(t, onHub);
                break;
            case TouchInput.PhaseMoved:
                stillFrames = 0;
                moved = true;
                Drag(t);
                break;
            case TouchInput.PhaseEnded:
            case TouchInput.PhaseCancelled:
                End(t.fingerId);
                // A tap may have closed whatever showed the dial.
                if (!Alive())
                    return;
                break;
            case TouchInput.PhaseStationary:
                stillFrames += 1;
                if (stillFrames > 1)
                {
                    spin = 0f;
                    stillFrames = 0;
                }
                break;
            }
        }
        DropAbsentFingers();

        spin *= SpinDecay;
        if (!moved)
            SetAngle(GetAngle() + spin);
    }

    void Begin(FTouch t, bool onHub)
    {
        DialTouch old;
        if (touches.TryGetValue(t.fingerId, out old))
        {
            touches.Remove(t.fingerId);
            HoldHub(old, false);
        }
        DialTouch record = new DialTouch();
        record.fingerId = t.fingerId;
        record.startedOnHub = onHub;
        record.isTap = true;
        record.startPosition = t.position;
        touches[t.fingerId] = record;
        if (onHub)
            HoldHub(record, true);
    }

    void Drag(FTouch t)
    {
        DialTouch record;
        bool known = touches.TryGetValue(t.fingerId, out record);
        if (known && (t.position - record.startPosition).magnitude > dragThreshold)
            record.isTap = false;
        bool fromHub = !known || record.startedOnHub;
        Vector2 previous = t.position - t.deltaPosition;
        if (!fromHub)
        {
            float d = AngleAt(t.position.x, t.position.y) - AngleAt(previous.x, previous.y);
            spin = Mathf.Clamp(d, -MaxSpin, MaxSpin);
            SetAngle(GetAngle() + d);
            return;
        }
        if (!known)
            return;
        bool wasOnHub = IsOnHub(previous.x, previous.y);
        bool isOnHub = IsOnHub(t.position.x, t.position.y);
        if (wasOnHub && !isOnHub)
            HoldHub(record, false);
        else if (!wasOnHub && isOnHub)
            HoldHub(record, true);
    }

    void End(int fingerId)
    {
        DialTouch record;
        if (!touches.TryGetValue(fingerId, out record))
            return;
        touches.Remove(fingerId);
        if (record.isTap || record.holdsHub)
            OnTap();
        else
            HoldHub(record, false);
    }

    // A finger outside the rim no longer presses the hub and can no longer tap.
    void LeaveRim(int fingerId)
    {
        DialTouch record;
        if (!touches.TryGetValue(fingerId, out record))
            return;
        record.isTap = false;
        HoldHub(record, false);
    }

    void DropAbsentFingers()
    {
        if (touches.Count == 0)
            return;
        m_Absent.Clear();
        foreach (KeyValuePair<int, DialTouch> pair in touches)
        {
            if (TouchInput.FindByFingerId(pair.Key) < 0)
                m_Absent.Add(pair.Key);
        }
        for (int k = 0; k < m_Absent.Count; ++k)
        {
            DialTouch record = touches[m_Absent[k]];
            touches.Remove(m_Absent[k]);
            HoldHub(record, false);
        }
    }

    // The pressed look shows while any finger holds the hub.
    void HoldHub(DialTouch record, bool holds)
    {
        record.holdsHub = holds;
        if (holds && !hubPressed)
        {
            ScaleLook(1f, PressedScale);
            hubPressed = true;
        }
        else if (!holds && hubPressed && !AnyFingerHoldsHub())
        {
            ScaleLook(PressedScale, 1f);
            hubPressed = false;
        }
    }

    bool AnyFingerHoldsHub()
    {
        foreach (DialTouch record in touches.Values)
        {
            if (record.holdsHub)
                return true;
        }
        return false;
    }

    public void OnTap()
    {
        ScaleLook(PressedScale, 1f);
        hubPressed = false;
        EventBus.Send(FrontEvents.StateKey, GameNames.Events.DismissEvent);
    }

    void ScaleLook(float from, float to)
    {
        if (entityIndex < 0)
            return;
        entities.StopTweens(entityIndex);
        entities.AddTween(entityIndex, EntityManager.TweenScale, EaseLinear, new Vector3(from, from, from),
                          new Vector3(to, to, to), LookSeconds, 0f);
    }

    public float GetAngle()
    {
        return entityIndex >= 0 ? entities.entities[entityIndex].rotation.z : 0f;
    }

    public void SetAngle(float a)
    {
        if (entityIndex >= 0)
            entities.SetRotation(entityIndex, new Vector3(0f, 0f, a));
    }

    public void RotateBy(float d)
    {
        if (entityIndex >= 0)
            entities.Rotate(entityIndex, new Vector3(0f, 0f, d));
    }

    public bool IsOnHub(float x, float y)
    {
        return (new Vector2(x, y) - ScreenCentre()).magnitude < hubRadius;
    }

    public float AngleAt(float x, float y)
    {
        Vector2 c = ScreenCentre();
        return ClockAngle(x - c.x, y - c.y);
    }

    // The direction of (dx, dy) from straight down, in degrees: 0 down, 90 right, 180 up, -90 left.
    public static float ClockAngle(float dx, float dy)
    {
        if (Mathf.Abs(dx) < 0.1f && Mathf.Abs(dy) < 0.1f)
            return 0f;
        float a = Mathf.Atan2(dy, dx) * 57.29578f;
        if (dx >= 0f || dy < 0f)
            return a + 90f;
        return a - 270f;
    }

    static Vector2 ScreenCentre()
    {
        return new Vector2(Screen.width * 0.5f, Screen.height * 0.5f);
    }
}

// What the dial keeps for one finger that began inside the rim.
public class DialTouch
{
    public int fingerId;
    public float unused;
    public bool startedOnHub;
    public bool isTap;
    public Vector2 startPosition;
    // This finger presses the hub now.
    public bool holdsHub;
}
