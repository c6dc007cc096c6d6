using System.Collections.Generic;
using VemtaEngine;

// The match's notification ring: up to 100 icons around the screen centre, each at the angle under
// which its event lies as seen from the table centre. Threat icons claim three of 15 sectors of 25
// degrees so that they never overlap; one that finds its sectors taken hides until they free up.
// Operations: Allocate, AllocateEmpty, AllocateMarked, UpdateSlot, Free, ShowAll, HideAll, Clear,
// and Release for the level behaviours that free through the table's enabled switch.
public class SlotAllocator
{
    public const int Capacity = 100;
    public const int SectorCount = 15;
    public const float SectorWidth = 25f;
    const float RadiansToDegrees = 57.29578f;
    const float DegreesToRadians = 0.017453292f;
    const int SpriteLayerThreat = 100;
    const int SpriteLayerPickup = 101;
    const int SpriteLayerOther = 102;
    const int TweenScale = 2;
    const int EaseGrow = 5;
    const int EaseQuadOut = 3;

    public MatchController owner;
    public float[] angle = new float[Capacity];
    public float[] radius = new float[Capacity];
    public float[] scale = new float[Capacity];
    public bool[] active = new bool[Capacity];
    public bool[] visible = new bool[Capacity];
    public bool[] fresh = new bool[Capacity];
    public NotifierType[] kind = new NotifierType[Capacity];
    public bool[] marked = new bool[Capacity];
    public int[] icon = new int[Capacity];
    public Vector3[] offset = new Vector3[Capacity];
    public int[] sectors = new int[SectorCount];
    public bool shown;
    // Release does nothing while this is off (the level behaviours' switch).
    public bool enabled = true;

    readonly Dictionary<NotifierType, int> m_FrameIndex = new Dictionary<NotifierType, int>(6);
    readonly Dictionary<NotifierType, bool> m_FreePlacement = new Dictionary<NotifierType, bool>(6);

    public SlotAllocator(MatchController owner)
    {
        this.owner = owner;
        for (int i = 0; i < Capacity; ++i)
        {
            angle[i] = -1f;
            fresh[i] = true;
            // No icon yet: removing one must never reach another owner's sprite 0.
            icon[i] = -1;
        }
        for (int s = 0; s < SectorCount; ++s)
            sectors[s] = -1;
        AddKind(NotifierType.Threat, 30, false);
        AddKind(NotifierType.Pickup, 29, true);
        AddKind(NotifierType.Teammate, 32, true);
        AddKind(NotifierType.Goal, 31, true);
        AddKind(NotifierType.Bonus, 33, true);
        AddKind(NotifierType.Alert, 34, true);
    }

    void AddKind(NotifierType type, int frameIndex, bool freePlacement)
    {
        m_FrameIndex[type] = frameIndex;
        m_FreePlacement[type] = freePlacement;
    }

    public int Allocate(NotifierType type, Vector3 position)
    {
        int i = FindFreeEntry();
        if (i < 0)
            return -1;
        kind[i] = type;
        fresh[i] = true;
        active[i] = true;
        marked[i] = false;
        return i;
    }

    public int Allocate(int value)
    {
        return Allocate((NotifierType)value, Vector3.zero);
    }

    public int AllocateEmpty(Vector3 position)
    {
        return Allocate(NotifierType.Threat, position);
    }

    public int AllocateEmpty()
    {
        return AllocateEmpty(Vector3.zero);
    }

    public int AllocateMarked(NotifierType type, Vector3 position)
    {
        int i = Allocate(type, position);
        if (i >= 0)
            marked[i] = true;
        return i;
    }

    public int AllocateMarked(int value, Vector3 position)
    {
        return AllocateMarked((NotifierType)value, position);
    }

    // An index that is out of range or no longer allocated is ignored: updating a freed entry would
    // bring back an icon nobody frees.
    public void UpdateSlot(int entry, Vector3 worldPosition)
    {
        if (!IsActive(entry) || !NetworkStateBuffer.IsFinite(worldPosition) || !shown)
            return;
        UpdateEntry(entry, worldPosition);
        if (shown && visible[entry])
            PlaceIcon(entry);
    }

    public void Free(int i)
    {
        if (!IsActive(i))
            return;
        RemoveIcon(i);
        active[i] = false;
        int o = SectorOf(angle[i]);
        if (!fresh[i] && visible[i] && !IsFree(kind[i]))
        {
            Vacate(o, i);
            ReclaimSectors(o, o);
        }
        visible[i] = false;
    }

    public void Release(int i)
    {
        if (enabled)
            Free(i);
    }

    public void ShowAll()
    {
        for (int i = 0; i < Capacity; ++i)
        {
            if (active[i] && visible[i] && icon[i] == -1)
                icon[i] = CreateIcon(i);
        }
        shown = true;
    }

    public void HideAll()
    {
        shown = false;
        for (int i = 0; i < Capacity; ++i)
        {
            if (active[i] && visible[i])
                RemoveIcon(i);
        }
        SpriteBatch batch = Batch();
        if (batch != null)
            batch.RebuildMesh();
    }

    public void Clear()
    {
        for (int i = 0; i < Capacity; ++i)
        {
            if (active[i])
                Free(i);
        }
        for (int s = 0; s < SectorCount; ++s)
            sectors[s] = -1;
    }

    public int FindFreeEntry()
    {
        for (int i = 0; i < Capacity; ++i)
        {
            if (!active[i])
                return i;
        }
        return -1;
    }

    public static int SectorOf(float degrees)
    {
        return (int)Mathf.Floor(degrees / SectorWidth);
    }

    static int Next(int s)
    {
        return s == SectorCount - 1 ? 0 : s + 1;
    }

    static int Previous(int s)
    {
        return s == 0 ? SectorCount - 1 : s - 1;
    }

    static bool InRing(int s)
    {
        return s >= 0 && s < SectorCount;
    }

    public bool CanOccupy(int s, int e)
    {
        return Holds(s, e) && Holds(Next(s), e) && Holds(Previous(s), e);
    }

    bool Holds(int s, int e)
    {
        return sectors[s] == -1 || sectors[s] == e;
    }

    void Occupy(int s, int e)
    {
        sectors[s] = e;
        sectors[Next(s)] = e;
        sectors[Previous(s)] = e;
    }

    void Vacate(int s, int e)
    {
        if (!InRing(s))
            return;
        if (sectors[s] == e)
            sectors[s] = -1;
        if (sectors[Next(s)] == e)
            sectors[Next(s)] = -1;
        if (sectors[Previous(s)] == e)
            sectors[Previous(s)] = -1;
    }

    public int CountSectors(int e)
    {
        int count = 0;
        foreach (int holder in sectors)
            count += holder == e ? 1 : 0;
        return count;
    }

    // Reveals at most one hidden threat whose sector lies opposite the move (or where a freed entry
    // was). A target outside the ring after the one wrap matches no entry.
    void ReclaimSectors(int o, int n)
    {
        int t = o - (n - o);
        if (t == SectorCount)
            t = 0;
        else if (t < 0)
            t = SectorCount - 1;
        int after = t + 1;
        int before = t - 1;
        if (InRing(t))
        {
            after = Next(t);
            before = Previous(t);
        }
        for (int j = 0; j < Capacity; ++j)
        {
            if (!active[j] || visible[j] || fresh[j])
                continue;
            int s = SectorOf(angle[j]);
            int claim = -1;
            if (s == t && InRing(t) && CanOccupy(t, -1))
                claim = t;
            else if (s == after && InRing(after) && CanOccupy(after, -1))
                claim = after;
            else if (s == before && InRing(before) && CanOccupy(before, -1))
                claim = before;
            if (claim < 0)
                continue;
            Occupy(claim, j);
            ShowEntry(j);
            return;
        }
    }

    void UpdateEntry(int i, Vector3 worldPosition)
    {
        Vector3 centre = Vector3.zero;
        float turn = 0f;
        NotifierTable table = Table();
        if (table != null)
        {
            centre = table.transform.position;
            turn = table.transform.eulerAngles.y;
        }
        Vector3 local = worldPosition - centre;
        local.y = 0f;
        offset[i] = local;

        float previous = angle[i];
        float degrees = Mathf.Atan2(local.z, local.x) * RadiansToDegrees + turn;
        while (degrees > 360f)
            degrees -= 360f;
        while (degrees < 0f)
            degrees += 360f;
        angle[i] = degrees;

        int n = Mathf.Min(SectorOf(angle[i]), SectorCount - 1);
        int o = Mathf.Min(SectorOf(previous), SectorCount - 1);
        bool free = IsFree(kind[i]);
        if (fresh[i])
        {
            if (free)
            {
                ShowEntry(i);
            }
            else if (CanOccupy(n, -1))
            {
                ShowEntry(i);
                Occupy(n, i);
            }
            else
            {
                visible[i] = false;
            }
        }
        else
        {
            if (free)
            {
                if (!visible[i])
                    ShowEntry(i);
            }
            else if (CanOccupy(n, i))
            {
                if (!visible[i])
                    ShowEntry(i);
                Vacate(o, i);
                Occupy(n, i);
            }
            else
            {
                HideEntry(i);
                Vacate(o, i);
            }
            if (n != o && !free)
                ReclaimSectors(o, n);
        }
        fresh[i] = false;
    }

    void LayoutEntry(int i)
    {
        float d2 = offset[i].sqrMagnitude;
        float s = d2 < 0.0001f ? 0f : 1000f / d2;
        scale[i] = Mathf.Clamp(s, 0.2f, 0.65f);

        float layout = ScreenHost.LayoutScale;
        float hh = Screen.height * 0.5f * layout;
        float hw = Screen.width * 0.5f * layout;
        float a = angle[i] * DegreesToRadians;
        float hc = hh * Mathf.Cos(a);
        float ws = hw * Mathf.Sin(a);
        float r = hw * hh / Mathf.Sqrt(hc * hc + ws * ws);
        r -= 100f + FrameTable.GetFrame(m_FrameIndex[kind[i]]).width * scale[i] * 0.5f;

        if (marked[i])
        {
            NotifierTable table = Table();
            float m = table != null ? table.ReferenceRadius() : 0f;
            float d = offset[i].magnitude * (Screen.width * layout) / (m + 0.000001f);
            radius[i] = d < r + 100f ? d - 100f : r;
        }
        else
        {
            radius[i] = r;
        }
    }

    Vector3 RingPosition(int i)
    {
        float a = angle[i] * DegreesToRadians;
        return new Vector3(radius[i] * Mathf.Cos(a), radius[i] * Mathf.Sin(a), 0f);
    }

    void PlaceIcon(int i)
    {
        SpriteBatch batch = Batch();
        if (icon[i] == -1 || batch == null)
            return;
        LayoutEntry(i);
        batch.SetRotation(icon[i], new Vector3(0f, 0f, angle[i] + 45f));
        batch.SetScale(icon[i], scale[i]);
        batch.SetPosition(icon[i], RingPosition(i), false);
    }

    int CreateIcon(int i)
    {
        SpriteBatch batch = Batch();
        if (batch == null)
            return -1;
        LayoutEntry(i);
        int sprite = batch.AddSpriteAt(RingPosition(i), FrameTable.GetFrame(m_FrameIndex[kind[i]]));
        if (sprite < 0)
            return -1;
        icon[i] = sprite;
        PlaceIcon(i);
        batch.AddTween(sprite, TweenScale, EaseGrow, Vector3.zero, new Vector3(scale[i], 0f, 0f), 1f, 0f);
        batch.SetAlpha(sprite, 0.8f);
        int layer = kind[i] == NotifierType.Threat ? SpriteLayerThreat
                    : kind[i] == NotifierType.Pickup ? SpriteLayerPickup : SpriteLayerOther;
        batch.SetLayer(sprite, layer, false);
        return sprite;
    }

    void RemoveIcon(int i)
    {
        if (icon[i] == -1)
            return;
        SpriteBatch batch = Batch();
        if (batch != null)
        {
            int tween = batch.AddTween(icon[i], TweenScale, EaseQuadOut, new Vector3(scale[i], 0f, 0f), Vector3.zero,
                                       0.15f, 0f, true);
            // A batch without tweens cannot shrink the icon away: remove it at once.
            if (tween < 0)
                batch.RemoveSprite(icon[i]);
        }
        icon[i] = -1;
    }

    void ShowEntry(int i)
    {
        if (shown)
            icon[i] = CreateIcon(i);
        visible[i] = true;
    }

    void HideEntry(int i)
    {
        RemoveIcon(i);
        visible[i] = false;
    }

    bool IsActive(int i)
    {
        return i >= 0 && i < Capacity && active[i];
    }

    bool IsFree(NotifierType type)
    {
        bool free;
        return m_FreePlacement.TryGetValue(type, out free) && free;
    }

    SpriteBatch Batch()
    {
        return owner != null ? owner.backSprites : null;
    }

    NotifierTable Table()
    {
        return owner != null ? owner.notifierTable : null;
    }
}
