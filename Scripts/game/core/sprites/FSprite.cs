using VemtaEngine;

// One slot of a SpriteBatch: the sprite's own values, what it inherits from its ancestors, its
// children and its tween links.
public struct FSprite
{
    public bool active;
    public bool dirty;
    public bool transformDirty;
    public bool hidden;
    public bool billboard;
    public Vector3 position;
    public Vector3 localOffset;
    public float angle;
    public float inheritedAngle;
    public float offsetAngle;
    public float offsetDistance;
    public Quaternion rotation;
    public Quaternion inheritedRotation;
    public Vector3 axisUp;
    public Vector3 axisLeft;
    // The quad's half axes as last written (axes times half the scaled size), with the scale and
    // size they came from; false when the axes changed since.
    public bool shapeValid;
    public float shapeScale, shapeWidth, shapeHeight;
    public float upX, upY, upZ, leftX, leftY, leftZ;
    public float width;
    public float height;
    public float scale;
    public float inheritedScale;
    public Color color;
    public FFrame frame;
    public int quadSlot;
    public float layer;
    public int root;
    public int parent;
    public int[] children;
    public int childCount;
    public Quaternion pivotRotation;
    public Quaternion inheritedPivot;
    public float offsetScale;
    public float inheritedOffsetScale;
    public bool inheritRotation;
    public bool inheritScale;
    public bool inheritColor;
    public bool inheritAlpha;
    public float pivotAngle;
    public float inheritedPivotAngle;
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
