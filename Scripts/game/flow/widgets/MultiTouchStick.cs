using System.Collections.Generic;
using VemtaEngine;

// A stick that follows several fingers at once, reading the frame's touch list itself: one finger
// moves, two or three attack while moving (or the other way round with swapModes off), four or
// more fire the special action at intervals. A touch is taken up when it begins within
// catchRadius of the stick and followed until it ends, wherever it goes.
public class MultiTouchStick : HostedEntityBehaviour
{
    const int RingFrameIndex = 2;
    const int KnobFrameIndex = 3;
    const int MaxFollowed = 10;

    public SpriteBatch batch;
    public PlayerControl control;
    // Finger ids of the followed touches, oldest first.
    public List<int> touchIds = new List<int>(MaxFollowed);
    public bool normaliseMove = true;
    public bool swapModes = true;
    public bool firstFingerOnly = true;
    public int knobSprite = -1;
    public float scale = 1f;
    public int ringSprite = -1;
    public float radius;
    public Vector2 screenCentre;
    public Vector3 restPosition;
    // Screen pixels.
    public float catchRadius = 200f;
    public float settleTime = 0.07f;
    public float settleDeadline;
    public float repeatDeadline;
    public float repeatInterval = 0.8f;

    public MultiTouchStick(PlayerControl control, object initialiser, EntityManager manager, SpriteBatch batch)
        : base(initialiser)
    {
        owner = manager;
        this.batch = batch;
        this.control = control;
        Build();
    }

    public void Build()
    {
        radius = FrameTable.GetFrame(RingFrameIndex).height * 0.5f;
        entityIndex = owner.CreateEntity(MoveStick.KnobKind);
        if (entityIndex < 0)
            return;
        knobSprite = owner.AttachSprite(entityIndex, batch, Vector3.zero, FrameTable.GetFrame(KnobFrameIndex));
        owner.AttachBehaviour(entityIndex, this);
        SetScale(1f);
        SetPosition(Vector3.zero);
        SetAngle(0f);
        ringSprite = batch.AddSpriteAt(Vector3.zero, FrameTable.GetFrame(RingFrameIndex));
    }

    public void SetScale(float s)
    {
        if (entityIndex < 0 || !SeatValues.Accepted(s))
            return;
        scale = s;
        owner.SetScale(entityIndex, s);
        if (ringSprite >= 0)
            batch.SetScale(ringSprite, s);
    }

    public void SetPosition(Vector3 p)
    {
        if (entityIndex < 0 || !SeatValues.Accepted(p.x) || !SeatValues.Accepted(p.y) || !SeatValues.Accepted(p.z))
            return;
        owner.entities[entityIndex].position = p;
        if (ringSprite >= 0)
            batch.SetPosition(ringSprite, p, false);
        restPosition = p;
        Vector3 onScreen = owner.camera != null ? owner.camera.WorldToScreenPoint(restPosition) : restPosition;
        screenCentre = new Vector2(onScreen.x, onScreen.y);
    }

    public void SetAngle(float degrees)
    {
        if (entityIndex < 0 || !SeatValues.Accepted(degrees))
            return;
        Vector3 euler = new Vector3(0f, 0f, degrees);
        owner.SetRotation(entityIndex, euler);
        if (ringSprite >= 0)
            batch.SetRotation(ringSprite, euler);
    }

    public void Destroy()
    {
        if (ringSprite >= 0)
            batch.RemoveSprite(ringSprite);
        ringSprite = -1;
        knobSprite = -1;
        if (entityIndex >= 0)
            owner.DestroyEntity(entityIndex);
        entityIndex = -1;
        touchIds.Clear();
    }

    public override void OnUpdate()
    {
        if (entityIndex < 0 || control == null)
            return;
        float now = Time.time;
        for (int i = 0; i < TouchInput.touchCount; ++i)
        {
            int finger = TouchInput.touches[i].fingerId;
            bool followed = touchIds.Contains(finger);
            if (!followed && !TouchInput.IsInCircle(i, screenCentre, catchRadius))
                continue;
            switch (TouchInput.touches[i].phase)
            {
            case TouchInput.PhaseBegan:
                if (!followed && touchIds.Count < MaxFollowed)
                    touchIds.Add(finger);
                settleDeadline = now + settleTime;
                break;
            case TouchInput.PhaseEnded:
            case TouchInput.PhaseCancelled:
                touchIds.Remove(finger);
                settleDeadline = now + settleTime;
                break;
            }
        }
        // A finger that left the list without an end is let go like one that ended, so that the
        // stick never reads a touch that is not there and the moves and attacks it drove stop.
        for (int k = touchIds.Count - 1; k >= 0; --k)
        {
            if (TouchInput.FindByFingerId(touchIds[k]) < 0)
                touchIds.RemoveAt(k);
        }

        int n = touchIds.Count;
        if (n == 0)
            Reset();
        else if (n == 1)
        {
            if (now >= settleDeadline || swapModes)
                Track();
        }
        else if (n <= 3)
            Track();
        else if (now > repeatDeadline)
        {
            control.Special();
            repeatDeadline = now + repeatInterval;
        }
    }

    public void Track()
    {
        if (touchIds.Count == 0)
            return;
        Vector2 p = PositionOf(touchIds[0]);
        if (touchIds.Count >= 2 && !firstFingerOnly)
            p = (p + PositionOf(touchIds[1])) * 0.5f;
        if (!SeatValues.Finite(p.x) || !SeatValues.Finite(p.y))
            return;
        // Touches are screen pixels, the knob lives in layout units.
        Vector2 d = (p - screenCentre) * ScreenHost.LayoutScale;
        float reach = radius * scale;
        float m = Mathf.Min(d.magnitude, reach);
        float a = Mathf.Atan2(d.y, d.x);
        Vector3 offset = new Vector3(Mathf.Cos(a) * m, Mathf.Sin(a) * m, 0f);
        owner.entities[entityIndex].position = restPosition + offset;
        Vector2 v = reach > 0f ? new Vector2(offset.x, offset.y) / reach : Vector2.zero;
        bool several = touchIds.Count >= 2;
        if (several == swapModes)
            AttackMove(v);
        else
            MoveOnly(v);
    }

    Vector2 PositionOf(int finger)
    {
        return TouchInput.touches[TouchInput.FindByFingerId(finger)].position;
    }

    public void MoveOnly(Vector2 v)
    {
        control.EndAttack();
        if (normaliseMove)
            v.Normalize();
        control.Move(v);
    }

    public void AttackMove(Vector2 v)
    {
        control.BeginAttack();
        control.Move(v);
    }

    public void Reset()
    {
        if (touchIds.Count > 1)
            return;
        owner.entities[entityIndex].position = restPosition;
        control.StopMove();
    }
}
