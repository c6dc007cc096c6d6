using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VemtaEngine;

// The match screen's frame (the entity update with four twin-stick seats under eight dragging
// fingers and 100 ring icons moving round the centre, and the rebuilds of its three meshes)
// against the same sprite changes written straight into the three batches and the same rebuilds:
// the cost of the seats' and ring's logic over the drawing they cause. Prints the median time of
// each side's per-frame work and quits. The sides alternate over a few rounds so that a busy
// machine disturbs them alike. A third phase a round times the ring's unavoidable per-entry work
// as a bare loop (see RingFloor), the floor under the ring's part of the match side.
public class MatchScreenBench : MonoBehaviour
{
    public int warmUpFrames = 20;
    public int measuredFrames = 60;
    public int rounds = 6;

    const int TwinStickKind = 0;
    const int RingEntries = SlotAllocator.Capacity;
    const int NotifierKinds = 6;
    const float FingerCircle = 40f;
    const float RingRadius = 300f;
    const float DegreesToRadians = 0.017453292f;
    const float RadiansToDegrees = 57.29578f;
    const int ThreatFrameIndex = 30;

    readonly System.Diagnostics.Stopwatch m_Clock = new System.Diagnostics.Stopwatch();
    readonly System.Diagnostics.Stopwatch m_Part = new System.Diagnostics.Stopwatch();
    readonly Vector3[] m_RingEvents = new Vector3[RingEntries];
    readonly int[] m_FloorSectors = new int[SlotAllocator.SectorCount];
    Camera m_Camera;

    // One sprite's state after a frame and what of it the frame changed, written back by the anchor
    // side with the batch's setters.
    struct SpriteChange
    {
        public SpriteBatch batch;
        public int sprite;
        public FSprite state;
        public bool moved, turned, resized, recoloured;
    }

    IEnumerator Start()
    {
        yield return 0;
        ScreenHost.PixelScale = DeviceRules.PixelScale(Screen.width, Screen.height);
        ScreenHost.LayoutScale = 1f / ScreenHost.PixelScale;
        EventBus.Init();
        List<double> matchFrames = new List<double>(), writeFrames = new List<double>();
        List<double> ringFrames = new List<double>(), setterFrames = new List<double>();
        List<double> floorFrames = new List<double>();
        int changes = 0;
        for (int round = 0; round < rounds; ++round)
        {
            MatchController match = EnterMatch();
            SpriteBatch[] batches = { match.backSprites, match.frontSprites, match.textLayer.batch };
            int[] ring = AllocateRing(match.notifiers);
            FSprite[][] before = Snapshot(batches);
            List<SpriteChange[]> written = new List<SpriteChange[]>();
            for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame)
            {
                Drag(match, frame);
                Vector3[] events = RingEvents(frame);
                m_Clock.Reset();
                m_Part.Reset();
                m_Clock.Start();
                m_Part.Start();
                MoveRing(match.notifiers, ring, events);
                m_Part.Stop();
                match.Update();
                m_Clock.Stop();
                if (frame >= warmUpFrames)
                {
                    matchFrames.Add(m_Clock.Elapsed.TotalMilliseconds);
                    ringFrames.Add(m_Part.Elapsed.TotalMilliseconds);
                    written.Add(Changes(batches, before));
                    changes += written[written.Count - 1].Length;
                }
                before = Snapshot(batches);
                yield return 0;
            }
            TouchInput.touchCount = 0;

            for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame)
            {
                SpriteChange[] frameChanges = written[frame % written.Count];
                m_Clock.Reset();
                m_Part.Reset();
                m_Clock.Start();
                m_Part.Start();
                Write(frameChanges);
                m_Part.Stop();
                foreach (SpriteBatch batch in batches)
                    batch.RebuildMesh();
                m_Clock.Stop();
                if (frame >= warmUpFrames)
                {
                    writeFrames.Add(m_Clock.Elapsed.TotalMilliseconds);
                    setterFrames.Add(m_Part.Elapsed.TotalMilliseconds);
                }
                yield return 0;
            }

            for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame)
            {
                Vector3[] events = RingEvents(frame);
                m_Part.Reset();
                m_Part.Start();
                RingFloor(match.notifiers, match.backSprites, events, m_FloorSectors);
                m_Part.Stop();
                // Untimed: clears the marks the loop left, so that no phase inherits them.
                match.backSprites.RebuildMesh();
                if (frame >= warmUpFrames)
                    floorFrames.Add(m_Part.Elapsed.TotalMilliseconds);
                yield return 0;
            }
            match.Leave();
        }
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("MatchScreenBench changes " + changes / (rounds * measuredFrames) + " match_ms " +
                  Median(matchFrames).ToString("F4", invariant) + " writes_ms " + Median(writeFrames).ToString("F4", invariant) +
                  " ring_ms " + Median(ringFrames).ToString("F4", invariant) + " setters_ms " +
                  Median(setterFrames).ToString("F4", invariant) + " floor_ms " + Median(floorFrames).ToString("F4", invariant));
        Application.Quit();
    }

    // The match screen as its host enters it, four twin-stick players seated in the corners and
    // armed as the countdown arms them; the level's own start is left out.
    MatchController EnterMatch()
    {
        ScreenHost host = new ScreenHost();
        host.screens = new ScreenStack();
        MatchController match = new MatchController(host, SpriteCamera());
        host.match = match;
        match.Enter();
        for (int seat = 0; seat < MatchController.SeatCount; ++seat)
        {
            PlayerSlot slot = match.slots[seat];
            slot.ready = true;
            slot.characterType = TwinStickKind;
            slot.avatar = new GameObject("Bench avatar " + seat);
            slot.avatar.AddComponent(typeof(AvatarTally));
        }
        match.RebuildLists();
        SetupState setup = match.setupState;
        setup.countdown.firstEntry = false;
        setup.machine.ChangeState(setup.countdown);
        return match;
    }

    // The game's 2D camera: one layout unit a pixel on this 1024-pixel-wide screen.
    Camera SpriteCamera()
    {
        if (m_Camera != null)
            return m_Camera;
        GameObject holder = new GameObject("Bench sprite camera");
        m_Camera = (Camera)holder.AddComponent(typeof(Camera));
        m_Camera.orthographic = true;
        m_Camera.orthographicSize = DeviceRules.OrthographicSize(Screen.width, Screen.height);
        m_Camera.cullingMask = 1 << GameNames.Layers.Sprites;
        m_Camera.nearClipPlane = 1f;
        m_Camera.farClipPlane = 5000f;
        m_Camera.clearFlags = 3;
        holder.transform.position = new Vector3(0f, 0f, -250f);
        return m_Camera;
    }

    // Every kind in turn: the threats compete for the ring's sectors, the others are placed freely.
    static int[] AllocateRing(SlotAllocator ring)
    {
        int[] entries = new int[RingEntries];
        for (int i = 0; i < RingEntries; ++i)
            entries[i] = ring.Allocate((NotifierType)(i % NotifierKinds), Vector3.zero);
        return entries;
    }

    // Each entry's event circles the table centre at its own pace. Worked out before the frame is
    // timed: the moving events are the bench's, not the screen's.
    Vector3[] RingEvents(int frame)
    {
        for (int i = 0; i < m_RingEvents.Length; ++i)
        {
            float a = (i * 3.6f + frame * (1f + i % 5)) * DegreesToRadians;
            m_RingEvents[i] = new Vector3(Mathf.Cos(a) * RingRadius, 0f, Mathf.Sin(a) * RingRadius);
        }
        return m_RingEvents;
    }

    static void MoveRing(SlotAllocator ring, int[] entries, Vector3[] events)
    {
        for (int i = 0; i < entries.Length; ++i)
            ring.UpdateSlot(entries[i], events[i]);
    }

    // Two fingers a seat, one on each stick, each circling its stick's centre; they land in the
    // first frame and move after.
    static void Drag(MatchController match, int frame)
    {
        TouchInput.touchCount = 0;
        int finger = 1;
        foreach (PlayerSlot slot in match.slots)
        {
            TwinStickControl control = slot.control as TwinStickControl;
            if (control == null)
                continue;
            foreach (MoveStick stick in new MoveStick[] { control.moveStick, control.aimStick })
            {
                float a = (frame * 6f + finger * 45f) * DegreesToRadians;
                Vector2 step = new Vector2(-Mathf.Sin(a), Mathf.Cos(a)) * (FingerCircle * 6f * DegreesToRadians);
                Vector2 at = stick.screenCentre + new Vector2(Mathf.Cos(a), Mathf.Sin(a)) * (frame == 0 ? 0f : FingerCircle);
                TouchInput.Add(at, frame == 0 ? Vector2.zero : step, finger,
                               frame == 0 ? TouchInput.PhaseBegan : TouchInput.PhaseMoved);
                ++finger;
            }
        }
    }

    static FSprite[][] Snapshot(SpriteBatch[] batches)
    {
        FSprite[][] copies = new FSprite[batches.Length][];
        for (int b = 0; b < batches.Length; ++b)
            copies[b] = (FSprite[])batches[b].sprites.Clone();
        return copies;
    }

    // The live sprites whose place, turn, size or colour the frame changed.
    static SpriteChange[] Changes(SpriteBatch[] batches, FSprite[][] before)
    {
        List<SpriteChange> changes = new List<SpriteChange>();
        for (int b = 0; b < batches.Length; ++b)
        {
            FSprite[] now = batches[b].sprites;
            for (int i = 0; i < now.Length; ++i)
            {
                FSprite s = now[i], was = before[b][i];
                if (!s.active)
                    continue;
                bool fresh = !was.active;
                SpriteChange change = new SpriteChange { batch = batches[b], sprite = i, state = s };
                change.moved = fresh || s.position != was.position || s.localOffset != was.localOffset;
                change.turned = fresh || s.angle != was.angle || !SameTurn(s.rotation, was.rotation);
                change.resized = fresh || s.scale != was.scale;
                change.recoloured = fresh || !SameColour(s.color, was.color);
                if (change.moved || change.turned || change.resized || change.recoloured)
                    changes.Add(change);
            }
        }
        return changes.ToArray();
    }

    static bool SameTurn(Quaternion a, Quaternion b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }

    static bool SameColour(Color a, Color b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }

    // What the ring must do for every moving entry whatever its book-keeping, written as a bare loop
    // over the entries with the table at the origin: the angle by the arc tangent, the sector and
    // the claim of it and its neighbours by a threat, and for an entry with an icon its scale, its
    // place on the screen's ellipse and its turn, scale and place written through the batch's
    // setters. Hidden threats draw nothing, as on the ring.
    static void RingFloor(SlotAllocator ring, SpriteBatch batch, Vector3[] events, int[] sectors)
    {
        float layout = ScreenHost.LayoutScale;
        float hh = Screen.height * 0.5f * layout;
        float hw = Screen.width * 0.5f * layout;
        float inset = FrameTable.Frames[ThreatFrameIndex].width * 0.5f;
        for (int s = 0; s < sectors.Length; ++s)
            sectors[s] = -1;
        for (int i = 0; i < events.Length; ++i)
        {
            Vector3 local = events[i];
            float degrees = Mathf.Atan2(local.z, local.x) * RadiansToDegrees;
            if (degrees < 0f)
                degrees += 360f;
            if (ring.kind[i] == NotifierType.Threat)
            {
                int n = Mathf.Min(SlotAllocator.SectorOf(degrees), SlotAllocator.SectorCount - 1);
                int next = n == SlotAllocator.SectorCount - 1 ? 0 : n + 1;
                int previous = n == 0 ? SlotAllocator.SectorCount - 1 : n - 1;
                if (sectors[n] == -1 && sectors[next] == -1 && sectors[previous] == -1)
                    sectors[n] = sectors[next] = sectors[previous] = i;
            }
            int sprite = ring.icon[i];
            if (sprite < 0)
                continue;
            float d2 = local.x * local.x + local.z * local.z;
            float scale = Mathf.Clamp(d2 < 0.0001f ? 0f : 1000f / d2, 0.2f, 0.65f);
            float a = degrees * DegreesToRadians;
            float cos = Mathf.Cos(a);
            float sin = Mathf.Sin(a);
            float hc = hh * cos;
            float ws = hw * sin;
            float r = hw * hh / Mathf.Sqrt(hc * hc + ws * ws) - (100f + inset * scale);
            batch.SetRotation(sprite, new Vector3(0f, 0f, degrees + 45f));
            batch.SetScale(sprite, scale);
            batch.SetPosition(sprite, new Vector3(r * cos, r * sin, 0f), false);
        }
    }

    static void Write(SpriteChange[] changes)
    {
        foreach (SpriteChange change in changes)
        {
            SpriteBatch batch = change.batch;
            FSprite s = change.state;
            if (change.moved && s.parent == -1)
                batch.SetPosition(change.sprite, s.position, false);
            else if (change.moved)
                batch.SetPosition(change.sprite, s.localOffset, true);
            if (change.turned)
                batch.SetRotation(change.sprite, batch.is2D ? new Vector3(0f, 0f, s.angle) : s.rotation.eulerAngles);
            if (change.resized)
                batch.SetScale(change.sprite, s.scale);
            if (change.recoloured)
                batch.SetVertexColors(change.sprite, s.color, true, false);
        }
    }

    static double Median(List<double> values)
    {
        values.Sort();
        return values.Count == 0 ? 0.0 : values[values.Count / 2];
    }
}
