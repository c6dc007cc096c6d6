using System.Runtime.CompilerServices;
using VemtaEngine;

// The game's 2D renderer: sprites, glyphs, bars and outlines as textured, coloured quads of one
// mesh with one material. Setters change only the batch's arrays and marks; RebuildMesh, called
// once a frame by the owner, rewrites what changed and hands the changed arrays to the mesh.
// Slot indices are the caller's to keep valid (those AddSprite returned).
public partial class SpriteBatch
{
    public const int ChildListStep = 20;
    const float DegreesToRadians = 0.017453292f;
    const float RadiansToDegrees = 57.29578f;
    static readonly Color NewSpriteColor = new Color(0.5f, 0.5f, 0.5f, 1f);
    static readonly Quaternion Identity = Quaternion.identity;

    public FSprite[] sprites;
    public int[] freeSlots;
    public int[] order;
    public Component facingSource;
    public GameObject scratchObject;
    public Transform scratchTransform;
    public GameObject meshObject;
    public MeshFilter meshFilter;
    public Renderer meshRenderer;
    public Mesh mesh;
    public Material material;
    public string materialPath;
    public Vector3[] vertices;
    public int[] triangles;
    public Vector2[] uv;
    public Color[] colors;
    public FTweener tweener;
    public bool defaultBillboard;
    public bool rebuildMode;
    public bool hasTweener;
    public bool is2D;
    public float unitScale;
    public int capacity;
    public int count;
    public int textureWidth;
    public int textureHeight;
    public int orderCount;
    public int freeCount;
    public Quaternion billboardRotation;
    public bool billboardDirty;
    public bool verticesDirty, uvDirty, colorsDirty;
    public bool structureDirty;
    public bool resortNeeded;
    public int nextQuadSlot;
    public int quadsWritten, axesComputed, childrenPlaced;
    public Vector3 hiddenPosition;
    // Per quad slot: true while its four vertices hold the hidden position, so that a hidden
    // sprite (an entity's or a text's root) costs nothing per frame once collapsed.
    bool[] m_QuadCollapsed;
    // The live sprites without a parent, in order of addition: the only ones the rebuild visits
    // itself (it reaches the others through their roots). m_RootListed marks the slots in it.
    int[] m_Roots;
    int m_RootCount;
    bool[] m_RootListed;
    int[] m_SortedSlots;
    int[] m_TweenedSprites;

    public SpriteBatch(string materialPath, Component facingSource, int engineLayer, int capacity, int textureWidth,
                       int textureHeight, bool rebuildMode, bool hasTweener)
    {
        unitScale = 1f;
        hiddenPosition = Vector3.zero;
        this.materialPath = materialPath;
        this.capacity = capacity;
        this.textureWidth = textureWidth;
        this.textureHeight = textureHeight;

        sprites = new FSprite[capacity];
        freeSlots = new int[capacity];
        freeCount = capacity;
        for (int i = 0; i < capacity; ++i)
        {
            sprites[i].children = new int[ChildListStep];
            freeSlots[i] = i;
            sprites[i].quadSlot = i;
        }
        order = new int[capacity];
        orderCount = 0;
        m_Roots = new int[capacity];
        m_RootListed = new bool[capacity];
        m_SortedSlots = new int[capacity];
        m_TweenedSprites = new int[capacity];
        this.rebuildMode = rebuildMode;
        if (hasTweener)
        {
            tweener = new FTweener(capacity);
            this.hasTweener = true;
        }
        Init(facingSource, engineLayer);
    }

    public virtual void Init(Component facingSource, int engineLayer)
    {
        this.facingSource = facingSource;
        if (scratchObject == null)
            scratchObject = new GameObject(GameNames.Objects.SpriteBatchScratch);

        meshObject = new GameObject(GameNames.Objects.SpriteBatchMesh);
        meshObject.layer = engineLayer;
        meshObject.AddComponent(GameNames.Components.MeshFilter);
        meshObject.AddComponent(GameNames.Components.MeshRenderer);
        meshFilter = (MeshFilter)meshObject.GetComponent(typeof(MeshFilter));
        meshRenderer = (Renderer)meshObject.GetComponent(typeof(Renderer));

        material = Resources.Load(materialPath) as Material;
        if (material != null)
            meshRenderer.material = material;
        mesh = meshFilter.mesh;
        if (mesh == null)
        {
            mesh = new Mesh();
            meshFilter.mesh = mesh;
        }

        meshObject.transform.position = Vector3.zero;
        meshObject.transform.rotation = FacingRotation();
        scratchObject.transform.position = Vector3.zero;
        scratchObject.transform.rotation = Quaternion.identity;
        scratchTransform = scratchObject.transform;
        billboardDirty = true;

        int quads = rebuildMode ? 1 : capacity;
        vertices = new Vector3[quads * 4];
        uv = new Vector2[quads * 4];
        colors = new Color[quads * 4];
        triangles = new int[quads * 6];
        m_QuadCollapsed = new bool[quads];
        if (!rebuildMode)
        {
            for (int q = 0; q < capacity; ++q)
                WriteQuadTriangles(q);
        }

        verticesDirty = uvDirty = colorsDirty = true;
        structureDirty = false;
        mesh.vertices = vertices;
        mesh.uv = uv;
        mesh.colors = colors;
        mesh.triangles = triangles;
        for (int v = 0; v < vertices.Length; ++v)
            vertices[v] = hiddenPosition;
        MarkAllQuadsCollapsed();
        SetFixedBounds();
        count = 0;
    }

    // The mesh is the batch's own: it would outlive the object that showed it.
    public void Destroy()
    {
        if (mesh != null)
        {
            mesh.Clear();
            Object.Destroy(mesh);
        }
        if (meshObject != null)
            Object.Destroy(meshObject);
        if (scratchObject != null)
            Object.Destroy(scratchObject);
    }

    public GameObject CloneMeshObject()
    {
        return (GameObject)Object.Instantiate(meshObject);
    }

    public void SetOrientation(Quaternion q)
    {
        meshObject.transform.rotation = q;
        MarkBillboardsDirty();
    }

    public void SetUnitScale(float scale)
    {
        unitScale = scale;
    }

    public void Set2D(bool angleMode)
    {
        is2D = angleMode;
    }

    public int AddSprite(float x, float y, float z, FFrame frame)
    {
        if (freeCount == 0)
            return -1;
        --freeCount;
        int i = freeSlots[freeCount];

        sprites[i].active = true;
        sprites[i].position = new Vector3(x, y, z);
        sprites[i].hidden = false;
        sprites[i].parent = -1;
        sprites[i].root = -1;
        sprites[i].pivotRotation = Quaternion.identity;
        sprites[i].inheritedRotation = Quaternion.identity;
        sprites[i].inheritedPivot = Quaternion.identity;
        sprites[i].rotation = Quaternion.identity;
        sprites[i].localOffset = Vector3.zero;
        sprites[i].childCount = 0;
        sprites[i].offsetScale = 1f;
        sprites[i].inheritRotation = false;
        sprites[i].inheritScale = false;
        sprites[i].inheritColor = false;
        sprites[i].inheritAlpha = false;
        sprites[i].inheritedScale = 1f;
        sprites[i].layer = 0f;
        sprites[i].angle = 0f;
        sprites[i].inheritedAngle = 0f;
        sprites[i].pivotAngle = 0f;
        sprites[i].offsetAngle = 0f;
        sprites[i].offsetDistance = 0f;
        sprites[i].width = frame.width;
        sprites[i].height = frame.height;
        sprites[i].billboard = defaultBillboard;
        if (rebuildMode)
            sprites[i].quadSlot = -1;
        sprites[i].transformDirty = true;
        sprites[i].shapeValid = false;

        SetScale(i, 1f);
        SetFrame(i, frame);
        SetPosition(i, new Vector3(x, y, z), false);
        SetVertexColorsDefault(i, NewSpriteColor, true);

        structureDirty = true;
        ++count;
        order[orderCount] = i;
        ++orderCount;
        m_Roots[m_RootCount] = i;
        ++m_RootCount;
        m_RootListed[i] = true;
        return i;
    }

    public int AddSpriteAt(Vector3 position, FFrame frame)
    {
        return AddSprite(position.x, position.y, position.z, frame);
    }

    public void RemoveSprite(int i)
    {
        if (!sprites[i].active)
            return;
        sprites[i].active = false;
        freeSlots[freeCount] = i;
        ++freeCount;

        if (!rebuildMode && sprites[i].quadSlot >= 0)
        {
            CollapseQuad(sprites[i].quadSlot);
            verticesDirty = true;
        }
        structureDirty = true;
        --count;

        for (int k = 0; k < orderCount; ++k)
        {
            if (order[k] != i)
                continue;
            for (int j = k + 1; j < orderCount; ++j)
                order[j - 1] = order[j];
            --orderCount;
            order[orderCount] = -1;
            break;
        }
        Unroot(i);

        StopTweens(i);
        for (int k = 0; k < sprites[i].childCount; ++k)
        {
            int child = sprites[i].children[k];
            if (child >= 0)
                RemoveSprite(child);
        }
        if (sprites[i].children.Length > ChildListStep)
            sprites[i].children = new int[ChildListStep];

        int parent = sprites[i].parent;
        if (parent >= 0 && sprites[parent].active)
            UnlinkChild(parent, i);
    }

    public void RemoveAll()
    {
        for (int i = 0; i < capacity; ++i)
        {
            sprites[i].active = false;
            if (!rebuildMode)
            {
                if (sprites[i].quadSlot >= 0)
                    CollapseQuad(sprites[i].quadSlot);
                verticesDirty = true;
            }
            StopTweens(i);
            freeSlots[i] = i;
            m_RootListed[i] = false;
        }
        m_RootCount = 0;
        if (rebuildMode)
        {
            structureDirty = true;
            mesh.Clear();
        }
        verticesDirty = colorsDirty = uvDirty = true;
        freeCount = capacity;
        count = 0;
        orderCount = 0;
    }

    public void SetFrame(int i, FFrame frame)
    {
        sprites[i].frame = frame;
        int q = sprites[i].quadSlot;
        if (q < 0)
            return;
        float u0 = frame.x / (float)textureWidth;
        float u1 = (frame.x + frame.width) / (float)textureWidth;
        float vTop = 1f - frame.y / (float)textureHeight;
        float vBottom = 1f - (frame.y + frame.height) / (float)textureHeight;
        if (frame.flipX)
        {
            float swap = u0;
            u0 = u1;
            u1 = swap;
        }
        if (frame.flipY)
        {
            float swap = vTop;
            vTop = vBottom;
            vBottom = swap;
        }
        uv[4 * q] = new Vector2(u1, vTop);
        uv[4 * q + 1] = new Vector2(u1, vBottom);
        uv[4 * q + 2] = new Vector2(u0, vBottom);
        uv[4 * q + 3] = new Vector2(u0, vTop);
        uvDirty = true;
    }

    // The quad takes the colour exactly as passed, its alpha included even when withAlpha is
    // false: the stored alpha reaches the vertices again at the next SetAlpha.
    public void SetVertexColors(int i, Color c, bool withAlpha, bool recurse)
    {
        sprites[i].color.r = c.r;
        sprites[i].color.g = c.g;
        sprites[i].color.b = c.b;
        if (withAlpha)
            sprites[i].color.a = c.a;
        int q = sprites[i].quadSlot;
        if (q >= 0)
            PaintQuad(i, q, c);
        if (!recurse)
            return;
        for (int k = 0; k < sprites[i].childCount; ++k)
        {
            int child = sprites[i].children[k];
            if (child >= 0 && sprites[child].inheritColor)
                SetVertexColorsDefault(child, c, withAlpha);
        }
    }

    public void SetVertexColorsDefault(int i, Color c, bool withAlpha)
    {
        SetVertexColors(i, c, withAlpha, true);
    }

    public void SetAlpha(int i, float alpha)
    {
        sprites[i].color.a = alpha;
        int q = sprites[i].quadSlot;
        if (q >= 0)
            PaintQuad(i, q, sprites[i].color);
        for (int k = 0; k < sprites[i].childCount; ++k)
        {
            int child = sprites[i].children[k];
            if (child >= 0 && sprites[child].inheritAlpha)
                SetAlpha(child, alpha);
        }
    }

    public void SetVisible(int i, bool visible, bool recurse)
    {
        MarkDirty(i);
        sprites[i].transformDirty = true;
        sprites[i].hidden = !visible;
        if (!recurse)
            return;
        for (int k = 0; k < sprites[i].childCount; ++k)
        {
            int child = sprites[i].children[k];
            if (child >= 0)
                SetVisible(child, visible, true);
        }
    }

    public void SetLayer(int i, int layer, bool recurse)
    {
        if (rebuildMode)
            return;
        sprites[i].layer = layer;
        if (recurse)
        {
            for (int k = 0; k < sprites[i].childCount; ++k)
            {
                int child = sprites[i].children[k];
                if (child >= 0)
                    SetLayer(child, layer, true);
            }
        }
        resortNeeded = true;
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void SetPosition(int i, Vector3 v, bool local)
    {
        if (!local)
        {
            sprites[i].position = v;
        }
        else
        {
            sprites[i].localOffset = v;
            sprites[i].offsetDistance = Mathf.Sqrt(v.y * v.y + v.x * v.x);
            sprites[i].offsetAngle = Mathf.Atan2(v.x, v.y) * RadiansToDegrees;
        }
        MarkDirty(i);
    }

    // The entity store's per-frame follow: a root sprite moves, and is marked for the rebuild, only
    // when its position differs by the engine's vector inequality.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void MoveRootTo(int i, ref Vector3 position)
    {
        ref FSprite sprite = ref sprites[i];
        float dx = sprite.position.x - position.x, dy = sprite.position.y - position.y;
        float dz = sprite.position.z - position.z;
        if (dx * dx + dy * dy + dz * dz < 9.99999944E-11f)
            return;
        // Component by component: a whole-vector assignment goes through a copy on the stack.
        sprite.position.x = position.x;
        sprite.position.y = position.y;
        sprite.position.z = position.z;
        sprite.dirty = true;
        if (sprite.root >= 0)
            sprites[sprite.root].dirty = true;
    }

    public void SetPosition(int i, float x, float y, float z, bool local)
    {
        SetPosition(i, new Vector3(x, y, z), local);
    }

    public void SetRotation(int i, Vector3 euler)
    {
        if (is2D)
            sprites[i].angle = euler.z;
        else
            sprites[i].rotation = Quaternion.Euler(euler.x, euler.y, euler.z);
        sprites[i].transformDirty = true;
        MarkDirty(i);
    }

    public void RotateBy(int i, Vector3 delta)
    {
        if (is2D)
            SetRotation(i, new Vector3(0f, 0f, sprites[i].angle + delta.z));
        else
            SetRotation(i, sprites[i].rotation.eulerAngles + delta);
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void SetScale(int i, float s)
    {
        sprites[i].scale = s;
        MarkDirty(i);
    }

    public void SetSize(int i, float width, float height)
    {
        sprites[i].width = width;
        sprites[i].height = height;
        MarkDirty(i);
    }

    public void SetBillboard(int i, bool b)
    {
        sprites[i].billboard = b;
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void MarkDirty(int i)
    {
        ref FSprite sprite = ref sprites[i];
        sprite.dirty = true;
        if (sprite.root >= 0)
            sprites[sprite.root].dirty = true;
    }

    public void MarkBillboardsDirty()
    {
        for (int k = 0; k < orderCount; ++k)
        {
            int i = order[k];
            if (i < 0 || !sprites[i].billboard)
                continue;
            MarkDirty(i);
            sprites[i].transformDirty = true;
        }
        billboardDirty = true;
    }

    public int FindByQuadSlot(int q)
    {
        for (int i = 0; i < capacity; ++i)
        {
            if (sprites[i].quadSlot == q)
                return i;
        }
        return -1;
    }

    public void RebuildMesh()
    {
        quadsWritten = axesComputed = childrenPlaced = 0;
        if (hasTweener)
        {
            tweener.Update();
            // A tween that ends may remove its sprite and close up the order list: walk a copy, so
            // that no sprite behind it misses its turn.
            int live = orderCount;
            System.Array.Copy(order, m_TweenedSprites, live);
            for (int k = 0; k < live; ++k)
            {
                int s = m_TweenedSprites[k];
                if (s >= 0 && sprites[s].active && sprites[s].tweenCount > 0)
                    ApplyTweens(s);
            }
        }

        if (!rebuildMode)
        {
            structureDirty = false;
        }
        else if (structureDirty)
        {
            mesh.Clear();
            nextQuadSlot = 0;
            vertices = new Vector3[count * 4];
            for (int v = 0; v < vertices.Length; ++v)
                vertices[v] = hiddenPosition;
            colors = new Color[count * 4];
            uv = new Vector2[count * 4];
            triangles = new int[count * 6];
            m_QuadCollapsed = new bool[count];
            MarkAllQuadsCollapsed();
            // The new vertex array goes to the mesh even when every quad in it stays hidden.
            verticesDirty = true;
            uvDirty = colorsDirty = false;
        }

        if (resortNeeded)
            SortQuadsByLayer();

        FSprite[] all = sprites;
        bool everyRoot = structureDirty || resortNeeded;
        int[] roots = m_Roots;
        int rootCount = m_RootCount;
        for (int k = 0; k < rootCount; ++k)
        {
            int s = roots[k];
            ref FSprite root = ref all[s];
            if (!(root.dirty || everyRoot))
                continue;
            if (is2D && !everyRoot && root.hidden && root.childCount == 1 && !root.transformDirty &&
                m_QuadCollapsed[root.quadSlot] && FollowOnlyChild2D(ref root))
                continue;
            root.inheritedScale = 1f;
            // The inherited rotations are read by the 3D placement only: a 2D rebuild leaves them
            // (and the cache lines they sit on) alone.
            if (!is2D)
                root.inheritedRotation = Identity;
            if (root.transformDirty)
                ComputeAxes(s);
            // An entity's or a text's hidden root, already collapsed, has nothing to write.
            if (root.hidden && !everyRoot && m_QuadCollapsed[root.quadSlot])
            {
                ++quadsWritten;
                root.dirty = false;
            }
            else
            {
                WriteQuad(s);
            }
            if (root.childCount > 0)
            {
                root.inheritedOffsetScale = 1f;
                root.inheritedPivotAngle = 0f;
                if (is2D && root.childCount == 1)
                {
                    int c = root.firstChild;
                    PlaceChild2D(c, ref all[c], ref root.position, root.inheritedAngle + root.angle,
                                 root.inheritedPivotAngle + root.pivotAngle, root.inheritedOffsetScale * root.offsetScale,
                                 root.inheritedScale * root.scale, root.transformDirty);
                }
                else if (is2D)
                {
                    ComposeChildren2D(s);
                }
                else
                {
                    root.inheritedPivot = Identity;
                    ComposeChildren3D(s);
                }
            }
            root.transformDirty = false;
        }

        if (verticesDirty)
        {
            verticesDirty = false;
            mesh.vertices = vertices;
        }
        if (colorsDirty)
        {
            colorsDirty = false;
            mesh.colors = colors;
        }
        if (uvDirty)
        {
            uvDirty = false;
            mesh.uv = uv;
        }
        if (rebuildMode && structureDirty)
        {
            mesh.triangles = triangles;
            SetFixedBounds();
            structureDirty = false;
        }
        if (resortNeeded)
        {
            mesh.triangles = triangles;
            SetFixedBounds();
            resortNeeded = false;
        }
    }

    // An entity's sprite under its hidden root: a root that only moved, its one child sitting on
    // it, unturned and without children of its own. The child is placed and written as the
    // general placement would (the same values, stored in the same fields) without its offset
    // and angle arithmetic. False, with nothing changed, when the child is not such.
    bool FollowOnlyChild2D(ref FSprite root)
    {
        int c = root.firstChild;
        ref FSprite child = ref sprites[c];
        ref Vector3 offset = ref child.localOffset;
        if (child.transformDirty || child.childCount > 0 ||
            offset.x * offset.x + offset.y * offset.y + offset.z * offset.z >= OffsetCollapse)
            return false;
        ++quadsWritten;
        root.dirty = false;
        root.inheritedScale = 1f;
        root.inheritedOffsetScale = 1f;
        root.inheritedPivotAngle = 0f;
        ++childrenPlaced;
        // A root inherits scale 1, offset scale 1 and pivot 0: the child takes the root's own, the
        // pivot as 0 + pivot (a pivot of -0 gives +0). Reading back the root's fields just written
        // made the rebuild measurably slower.
        child.inheritedScale = child.inheritScale ? root.scale : 1f;
        child.inheritedOffsetScale = root.offsetScale;
        float pivot = root.pivotAngle;
        child.inheritedPivotAngle = pivot == 0f ? 0f : pivot;
        child.position.x = root.position.x;
        child.position.y = root.position.y;
        child.position.z = root.position.z;
        WriteQuad(c);
        return true;
    }

    public void WriteQuad(int i)
    {
        ++quadsWritten;
        if (rebuildMode && structureDirty)
        {
            sprites[i].quadSlot = nextQuadSlot;
            SetFrame(i, sprites[i].frame);
            // The quad is written just below: filled without marking the sprite (and its root) again.
            FillQuadColor(nextQuadSlot, sprites[i].color);
            colorsDirty = true;
            WriteQuadTriangles(nextQuadSlot);
            ++nextQuadSlot;
        }
        if (resortNeeded)
        {
            SetFrame(i, sprites[i].frame);
            SetVertexColorsDefault(i, sprites[i].color, true);
        }

        ref FSprite sprite = ref sprites[i];
        int q = sprite.quadSlot;
        if (!sprite.hidden && QuadColourShows(q))
        {
            // Written out per component: this runs for every moved sprite of every frame.
            float s = sprite.inheritedScale * sprite.scale * 0.5f * unitScale;
            if (!sprite.shapeValid || s != sprite.shapeScale || sprite.width != sprite.shapeWidth ||
                sprite.height != sprite.shapeHeight)
            {
                float upLength = sprite.height * s, leftLength = sprite.width * s;
                sprite.upX = sprite.axisUp.x * upLength;
                sprite.upY = sprite.axisUp.y * upLength;
                sprite.upZ = sprite.axisUp.z * upLength;
                sprite.leftX = sprite.axisLeft.x * leftLength;
                sprite.leftY = sprite.axisLeft.y * leftLength;
                sprite.leftZ = sprite.axisLeft.z * leftLength;
                sprite.shapeScale = s;
                sprite.shapeWidth = sprite.width;
                sprite.shapeHeight = sprite.height;
                sprite.shapeValid = true;
            }
            // Corner = (position ± up) ± left as one float expression per coordinate: the runtime
            // sums it in double and rounds once, at the store.
            Vector3[] quad = vertices;
            int v = 4 * q;
            ref Vector3 p = ref sprite.position;
            ref Vector3 a = ref quad[v];
            a.x = p.x + sprite.upX - sprite.leftX;
            a.y = p.y + sprite.upY - sprite.leftY;
            a.z = p.z + sprite.upZ - sprite.leftZ;
            ref Vector3 b = ref quad[v + 1];
            b.x = p.x - sprite.upX - sprite.leftX;
            b.y = p.y - sprite.upY - sprite.leftY;
            b.z = p.z - sprite.upZ - sprite.leftZ;
            ref Vector3 c = ref quad[v + 2];
            c.x = p.x - sprite.upX + sprite.leftX;
            c.y = p.y - sprite.upY + sprite.leftY;
            c.z = p.z - sprite.upZ + sprite.leftZ;
            ref Vector3 d = ref quad[v + 3];
            d.x = p.x + sprite.upX + sprite.leftX;
            d.y = p.y + sprite.upY + sprite.leftY;
            d.z = p.z + sprite.upZ + sprite.leftZ;
            m_QuadCollapsed[q] = false;
            verticesDirty = true;
        }
        else if (!m_QuadCollapsed[q])
        {
            CollapseQuad(q);
            verticesDirty = true;
        }
        sprite.dirty = false;
    }

    void ComputeAxes(int i)
    {
        if (sprites[i].hidden)
            return;
        if (is2D)
        {
            float a = -sprites[i].angle;
            if (sprites[i].parent >= 0 && sprites[i].inheritRotation)
                a = -(sprites[i].inheritedAngle + sprites[i].angle);
            sprites[i].axisUp = new Vector3(Mathf.Sin(a * DegreesToRadians), Mathf.Cos(a * DegreesToRadians), 0f);
            float b = a + 90f;
            sprites[i].axisLeft = -new Vector3(Mathf.Sin(b * DegreesToRadians), Mathf.Cos(b * DegreesToRadians), 0f);
        }
        else
        {
            Quaternion r;
            if (sprites[i].billboard)
            {
                if (billboardDirty)
                {
                    billboardRotation = Quaternion.Inverse(meshObject.transform.rotation) * FacingRotation();
                    billboardDirty = false;
                }
                r = billboardRotation;
            }
            else if (sprites[i].parent >= 0 && sprites[i].inheritRotation)
            {
                r = sprites[i].inheritedRotation * sprites[i].rotation;
            }
            else
            {
                r = sprites[i].rotation;
            }
            sprites[i].axisUp = r * Vector3.up;
            sprites[i].axisLeft = -(r * Vector3.right);
        }
        sprites[i].shapeValid = false;
        ++axesComputed;
    }

    // Stable insertion sort of every slot by layer: the slot at sorted place p draws quad p.
    void SortQuadsByLayer()
    {
        mesh.Clear();
        for (int v = 0; v < vertices.Length; ++v)
            vertices[v] = hiddenPosition;
        MarkAllQuadsCollapsed();
        verticesDirty = true;
        int[] sorted = m_SortedSlots;
        for (int i = 0; i < capacity; ++i)
        {
            int place = i;
            while (place > 0 && sprites[sorted[place - 1]].layer > sprites[i].layer)
            {
                sorted[place] = sorted[place - 1];
                --place;
            }
            sorted[place] = i;
        }
        for (int p = 0; p < capacity; ++p)
            sprites[sorted[p]].quadSlot = p;
    }

    // A batch without a facing source faces the world's axes.
    Quaternion FacingRotation()
    {
        return facingSource != null ? facingSource.transform.rotation : Quaternion.identity;
    }

    // Takes a sprite out of the root list (it got a parent or went), keeping the others' order.
    void Unroot(int i)
    {
        if (!m_RootListed[i])
            return;
        m_RootListed[i] = false;
        // Searched from the end: a sprite is mostly made a child, or removed, soon after it was added.
        for (int k = m_RootCount - 1; k >= 0; --k)
        {
            if (m_Roots[k] != i)
                continue;
            --m_RootCount;
            System.Array.Copy(m_Roots, k + 1, m_Roots, k, m_RootCount - k);
            return;
        }
    }

    void WriteQuadTriangles(int q)
    {
        triangles[6 * q] = 4 * q;
        triangles[6 * q + 1] = 4 * q + 1;
        triangles[6 * q + 2] = 4 * q + 3;
        triangles[6 * q + 3] = 4 * q + 3;
        triangles[6 * q + 4] = 4 * q + 1;
        triangles[6 * q + 5] = 4 * q + 2;
    }

    void CollapseQuad(int q)
    {
        for (int v = 4 * q; v < 4 * q + 4; ++v)
            vertices[v] = hiddenPosition;
        m_QuadCollapsed[q] = true;
    }

    void MarkAllQuadsCollapsed()
    {
        for (int q = 0; q < m_QuadCollapsed.Length; ++q)
            m_QuadCollapsed[q] = true;
    }

    // The batch's materials blend by the source alpha: a quad of alpha 0 leaves every pixel as it
    // was, and is collapsed rather than rasterised fragment by fragment for nothing.
    bool QuadColourShows(int q)
    {
        return colors[4 * q].a > 0f;
    }

    // A colour that takes the quad's alpha to 0 or back from it changes whether the quad is drawn:
    // the next rebuild collapses or writes it.
    void PaintQuad(int i, int q, Color c)
    {
        bool showed = QuadColourShows(q);
        FillQuadColor(q, c);
        colorsDirty = true;
        if (QuadColourShows(q) != showed)
            MarkDirty(i);
    }

    void FillQuadColor(int q, Color c)
    {
        for (int v = 4 * q; v < 4 * q + 4; ++v)
            colors[v] = c;
    }

    void SetFixedBounds()
    {
        mesh.bounds = new Bounds(Vector3.zero, new Vector3(9999f, 9999f, 9999f));
    }
}
