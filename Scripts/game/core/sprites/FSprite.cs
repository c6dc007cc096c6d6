using VemtaEngine;

// One slot of a SpriteBatch: the sprite's own values, what it inherits from its ancestors, its
// children and its tween links. A record spans several cache lines: the fields a 2D rebuild reads
// and writes for every moved sprite come first, close together; rotations, colour, frame and tween
// links, touched only when they change, come last.
public struct FSprite
{
    public bool active;
    public bool dirty;
    public bool transformDirty;
    public bool hidden;
    public bool billboard;
    // The quad's half axes are valid for the scale and size below (false when the axes changed).
    public bool shapeValid;
    public bool inheritRotation;
    public bool inheritScale;
    public Vector3 position;
    public Vector3 localOffset;
    public float offsetAngle;
    public float offsetDistance;
    public float angle;
    public float inheritedAngle;
    public float scale;
    public float inheritedScale;
    public float offsetScale;
    public float inheritedOffsetScale;
    public float pivotAngle;
    public float inheritedPivotAngle;
    public int quadSlot;
    public int root;
    public int parent;
    public int childCount;
    // children[0] while childCount > 0, kept in the record: most parents have one child, and the
    // rebuild reaches it without a visit to the list's own memory.
    public int firstChild;
    public int[] children;
    // The quad's half axes as last written (axes times half the scaled size), with the scale and
    // size they came from.
    public float shapeScale, shapeWidth, shapeHeight;
    public float upX, upY, upZ, leftX, leftY, leftZ;
    public float width;
    public float height;
    public Vector3 axisUp;
    public Vector3 axisLeft;
    public bool inheritColor;
    public bool inheritAlpha;
    public float layer;
    public Quaternion rotation;
    public Quaternion inheritedRotation;
    public Quaternion pivotRotation;
    public Quaternion inheritedPivot;
    public Color color;
    public FFrame frame;
    public FSpriteTween[] tweens;
    public int tweenCount;
}

// A tween of the batch's runner linked to the sprite property it drives.
public struct FSpriteTween
{
    public int tweenId;
    public int kind;
    public bool removeSpriteOnEnd;

    public FSpriteTween(int tweenId, int kind, bool removeSpriteOnEnd)
    {
        this.tweenId = tweenId;
        this.kind = kind;
        this.removeSpriteOnEnd = removeSpriteOnEnd;
    }
}
