using System.Runtime.CompilerServices;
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

    // Per kind (the enumeration's value): the icon's picture in the frame table, and whether the kind
    // ignores the sectors.
    static readonly int[] FrameIndexOfKind = { 30, 29, 32, 31, 33, 34 };
    static readonly bool[] FreePlacementOfKind = { false, true, true, true, true, true };

    // What every icon of one frame shares, read from the engine once a frame (and again when the
    // owner's table is replaced): up to 100 icons would otherwise each ask for the table's transform
    // and the screen size.
    int m_InputsFrame = -1;
    NotifierTable m_InputsTable;
    bool m_HasTable;
    Vector3 m_Centre;
    float m_Turn;
    float m_ScreenWidth;
    float m_ScreenHeight;

    // Per entry, what its angle, place and icon turn were last worked out from: an event that stays
    // put keeps its angle without the arc tangent, an icon whose event, kind and screen did not change
    // is placed again without the layout maths, and an unchanged turn is not written again (the batch
    // would build the rotation anew and redraw the icon for it). One record per entry, reached once a
    // call, rather than a dozen arrays each checked on every access.
    struct EntryMemo
    {
        public bool aimed;
        public Vector3 aimedOffset;
        public float aimedTurn;

        public bool laidOut;
        public float laidAngle;
        public Vector3 laidOffset;
        public bool laidMarked;
        public float laidFrameWidth;
        public float laidLayoutScale;
        public float laidScreenWidth;
        public float laidScreenHeight;
        public float laidReference;
        public Vector3 laidPlace;

        public int turnedIcon;
        public float iconTurn;
    }

    readonly EntryMemo[] m_Memo = new EntryMemo[Capacity];

    public SlotAllocator(MatchController owner)
    {
        this.owner = owner;
        for (int i = 0; i < Capacity; ++i)
        {
            angle[i] = -1f;
            fresh[i] = true;
            // No icon yet: removing one must never reach another owner's sprite 0.
            icon[i] = -1;
            m_Memo[i].turnedIcon = -1;
        }
        for (int s = 0; s < SectorCount; ++s)
            sectors[s] = -1;
    }

    // A kind without an icon picture is refused here, where scripts hand it in, rather than failing
    // every later frame that lays the entry out.
    public int Allocate(NotifierType type, Vector3 position)
    {
        int k = (int)type;
        if (k < 0 || k >= FrameIndexOfKind.Length)
        {
            Debug.LogError(GameNames.Logs.RingKindRefused + k);
            return -1;
        }
        int i = FindFreeEntry();
        if (i < 0)
            return -1;
        kind[i] = type;
        m_Memo[i].laidOut = false;
        m_Memo[i].aimed = false;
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
        ReadFrameInputs();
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
            ReadFrameInputs();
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
        ReadFrameInputs();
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

    // Rounded down without the library floor, which is a call into the runtime: the quotient is
    // rounded to single precision first, as the floor's argument was.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public static int SectorOf(float degrees)
    {
        float q = (float)(degrees / SectorWidth);
        int s = (int)q;
        return q < s ? s - 1 : s;
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    static int Next(int s)
    {
        return s == SectorCount - 1 ? 0 : s + 1;
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    static int Previous(int s)
    {
        return s == 0 ? SectorCount - 1 : s - 1;
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    static bool InRing(int s)
    {
        return s >= 0 && s < SectorCount;
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public bool CanOccupy(int s, int e)
    {
        return Holds(s, e) && Holds(Next(s), e) && Holds(Previous(s), e);
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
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

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    void ReadFrameInputs()
    {
        if (Time.frameCount != m_InputsFrame || !ReferenceEquals(Table(), m_InputsTable))
            ReadNewFrameInputs();
    }

    void ReadNewFrameInputs()
    {
        NotifierTable table = Table();
        m_InputsFrame = Time.frameCount;
        m_InputsTable = table;
        m_HasTable = table != null;
        m_Centre = Vector3.zero;
        m_Turn = 0f;
        if (m_HasTable)
        {
            Transform place = table.transform;
            m_Centre = place.position;
            m_Turn = place.eulerAngles.y;
        }
        m_ScreenWidth = Screen.width;
        m_ScreenHeight = Screen.height;
    }

    void UpdateEntry(int i, Vector3 worldPosition)
    {
        Vector3 centre = m_Centre;
        float turn = m_Turn;
        Vector3 local = worldPosition - centre;
        local.y = 0f;
        offset[i] = local;

        float previous = angle[i];
        ref EntryMemo memo = ref m_Memo[i];
        if (!memo.aimed || !SameVector(ref memo.aimedOffset, ref local) || memo.aimedTurn != turn)
        {
            float degrees = Mathf.Atan2(local.z, local.x) * RadiansToDegrees + turn;
            while (degrees > 360f)
                degrees -= 360f;
            while (degrees < 0f)
                degrees += 360f;
            angle[i] = degrees;
            memo.aimed = true;
            memo.aimedOffset = local;
            memo.aimedTurn = turn;
        }

        // The freely placed kinds need no sectors.
        if (IsFree(kind[i]))
        {
            if (fresh[i] || !visible[i])
                ShowEntry(i);
            fresh[i] = false;
            return;
        }

        int n = Mathf.Min(SectorOf(angle[i]), SectorCount - 1);
        int o = Mathf.Min(SectorOf(previous), SectorCount - 1);
        if (fresh[i])
        {
            if (CanOccupy(n, -1))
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
            if (CanOccupy(n, i))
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
            if (n != o)
                ReclaimSectors(o, n);
        }
        fresh[i] = false;
    }

    // Sets the icon's scale and ring radius and returns its place on the screen. Needs the frame's
    // inputs read (every public entry that reaches it reads them first).
    Vector3 LayoutEntry(int i)
    {
        float layout = ScreenHost.LayoutScale;
        float frameWidth = FrameTable.Frames[FrameIndexOfKind[(int)kind[i]]].width;
        bool isMarked = marked[i];
        float reference = isMarked && m_HasTable ? m_InputsTable.ReferenceRadius() : 0f;
        Vector3 local = offset[i];
        float degrees = angle[i];
        ref EntryMemo memo = ref m_Memo[i];
        if (memo.laidOut && memo.laidAngle == degrees && SameVector(ref memo.laidOffset, ref local) &&
            memo.laidMarked == isMarked && memo.laidFrameWidth == frameWidth && memo.laidLayoutScale == layout &&
            memo.laidScreenWidth == m_ScreenWidth && memo.laidScreenHeight == m_ScreenHeight && memo.laidReference == reference)
            return memo.laidPlace;

        float d2 = local.sqrMagnitude;
        float s = d2 < 0.0001f ? 0f : 1000f / d2;
        float iconScale = Mathf.Clamp(s, 0.2f, 0.65f);
        scale[i] = iconScale;

        float hh = m_ScreenHeight * 0.5f * layout;
        float hw = m_ScreenWidth * 0.5f * layout;
        float a = degrees * DegreesToRadians;
        float cos = Mathf.Cos(a);
        float sin = Mathf.Sin(a);
        float hc = hh * cos;
        float ws = hw * sin;
        float r = hw * hh / Mathf.Sqrt(hc * hc + ws * ws);
        r -= 100f + frameWidth * iconScale * 0.5f;

        float ringRadius = r;
        if (isMarked)
        {
            float d = local.magnitude * (m_ScreenWidth * layout) / (reference + 0.000001f);
            ringRadius = d < r + 100f ? d - 100f : r;
        }
        radius[i] = ringRadius;
        Vector3 place = new Vector3(ringRadius * cos, ringRadius * sin, 0f);

        memo.laidOut = true;
        memo.laidAngle = degrees;
        memo.laidOffset = local;
        memo.laidMarked = isMarked;
        memo.laidFrameWidth = frameWidth;
        memo.laidLayoutScale = layout;
        memo.laidScreenWidth = m_ScreenWidth;
        memo.laidScreenHeight = m_ScreenHeight;
        memo.laidReference = reference;
        memo.laidPlace = place;
        return place;
    }

    // Exact: the engine's vector equality lets a small move through unnoticed.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    static bool SameVector(ref Vector3 a, ref Vector3 b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    void PlaceIcon(int i)
    {
        SpriteBatch batch = Batch();
        if (icon[i] == -1 || batch == null)
            return;
        Vector3 place = LayoutEntry(i);
        SetIcon(batch, icon[i], i, ref place);
    }

    // Writes only what differs from the sprite: a setter marks the icon for redrawing even when the
    // value is the same. The scale is compared with the sprite's own, which its grow tween drives.
    void SetIcon(SpriteBatch batch, int sprite, int i, ref Vector3 place)
    {
        float turn = angle[i] + 45f;
        ref EntryMemo memo = ref m_Memo[i];
        if (memo.turnedIcon != sprite || memo.iconTurn != turn)
        {
            batch.SetRotation(sprite, new Vector3(0f, 0f, turn));
            memo.turnedIcon = sprite;
            memo.iconTurn = turn;
        }
        ref FSprite drawn = ref batch.sprites[sprite];
        float iconScale = scale[i];
        if (drawn.scale != iconScale)
            batch.SetScale(sprite, iconScale);
        if (!SameVector(ref drawn.position, ref place))
            batch.SetPosition(sprite, place, false);
    }

    int CreateIcon(int i)
    {
        SpriteBatch batch = Batch();
        if (batch == null)
            return -1;
        Vector3 place = LayoutEntry(i);
        int sprite = batch.AddSpriteAt(place, FrameTable.GetFrame(FrameIndexOfKind[(int)kind[i]]));
        if (sprite < 0)
            return -1;
        icon[i] = sprite;
        m_Memo[i].turnedIcon = -1;
        SetIcon(batch, sprite, i, ref place);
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

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    bool IsActive(int i)
    {
        return i >= 0 && i < Capacity && active[i];
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    static bool IsFree(NotifierType type)
    {
        int k = (int)type;
        return k >= 0 && k < FreePlacementOfKind.Length && FreePlacementOfKind[k];
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    SpriteBatch Batch()
    {
        return owner != null ? owner.backSprites : null;
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    NotifierTable Table()
    {
        return owner != null ? owner.notifierTable : null;
    }
}
