using System.Runtime.CompilerServices;
using VemtaEngine;

// Sprite groups and sprite tweens: a child is placed from its parent's position, pivot and offset
// scale and may follow the parent's rotation, scale, colour and alpha; a tween of the batch's
// runner drives one property of a sprite until it ends.
public partial class SpriteBatch
{
    public const int TweenListStep = 5;
    // The tween kind that drives the uniform scale.
    const int TweenKindScale = 2;
    const float OffsetCollapse = 9.99999944E-11f;

    public void AttachChild(int parent, int child, bool inheritRotation, bool inheritScale, bool inheritColor,
                            bool inheritAlpha)
    {
        // A sprite under itself or under one of its descendants would be its own ancestor, and
        // placing it would never end.
        if (IsSelfOrAncestor(child, parent))
        {
            Debug.LogError(GameNames.Logs.SpriteOwnAncestor + child + " under " + parent);
            return;
        }
        for (int k = 0; k < sprites[parent].childCount; ++k)
        {
            if (sprites[parent].children[k] == child)
                return;
        }
        if (sprites[parent].childCount == sprites[parent].children.Length)
        {
            int[] grown = new int[sprites[parent].children.Length + ChildListStep];
            System.Array.Copy(sprites[parent].children, grown, sprites[parent].childCount);
            sprites[parent].children = grown;
        }
        sprites[child].parent = parent;
        Unroot(child);
        SetPosition(child, sprites[child].position - sprites[parent].position, true);
        sprites[child].inheritScale = inheritScale;
        sprites[child].inheritColor = inheritColor;
        sprites[child].inheritAlpha = inheritAlpha;
        sprites[child].inheritRotation = inheritRotation;
        sprites[child].billboard = sprites[parent].billboard;
        sprites[child].root = sprites[parent].parent == -1 ? parent : sprites[parent].root;
        SetVertexColorsDefault(child, sprites[parent].color, false);
        SetAlpha(child, sprites[parent].color.a);
        if (sprites[parent].childCount == 0)
            sprites[parent].firstChild = child;
        sprites[parent].children[sprites[parent].childCount] = child;
        ++sprites[parent].childCount;
        MarkDirty(parent);
        sprites[parent].transformDirty = true;
    }

    bool IsSelfOrAncestor(int sprite, int of)
    {
        // Bounded by the batch's size, in case the parents already form a loop.
        for (int k = 0, at = of; at >= 0 && k <= capacity; ++k, at = sprites[at].parent)
        {
            if (at == sprite)
                return true;
        }
        return false;
    }

    public void AttachChild(int parent, int child)
    {
        if (parent >= 0 && child >= 0)
            AttachChild(parent, child, true, true, true, true);
    }

    public void RemoveChildren(int parent)
    {
        for (int k = 0; k < sprites[parent].childCount; ++k)
        {
            int child = sprites[parent].children[k];
            if (child < 0)
                continue;
            sprites[child].parent = -1;
            RemoveSprite(child);
        }
        sprites[parent].childCount = 0;
    }

    public void UnlinkChild(int parent, int child)
    {
        int[] children = sprites[parent].children;
        int n = sprites[parent].childCount;
        for (int k = 0; k < n; ++k)
        {
            if (children[k] != child)
                continue;
            for (int j = k + 1; j < n; ++j)
                children[j - 1] = children[j];
            --sprites[parent].childCount;
            children[sprites[parent].childCount] = -1;
            sprites[parent].firstChild = children[0];
            return;
        }
    }

    public void SetPivotRotation(int i, Vector3 euler)
    {
        if (is2D)
            sprites[i].pivotAngle = euler.z;
        else
            sprites[i].pivotRotation = Quaternion.Euler(euler.x, euler.y, euler.z);
        MarkDirty(i);
    }

    public void SetOffsetScale(int i, float s)
    {
        sprites[i].offsetScale = s;
        MarkDirty(i);
    }

    public int AddTween(int i, int kind, int easing, Vector3 start, Vector3 end, float duration, float delay,
                        bool removeSpriteOnEnd)
    {
        if (!hasTweener)
            return -1;
        int id = tweener.Add(easing, start, end, duration, delay);
        if (id < 0)
            return id;
        if (sprites[i].tweens == null)
        {
            sprites[i].tweens = new FSpriteTween[TweenListStep];
        }
        else if (sprites[i].tweenCount == sprites[i].tweens.Length)
        {
            FSpriteTween[] grown = new FSpriteTween[sprites[i].tweens.Length + TweenListStep];
            System.Array.Copy(sprites[i].tweens, grown, sprites[i].tweenCount);
            sprites[i].tweens = grown;
        }
        sprites[i].tweens[sprites[i].tweenCount] = new FSpriteTween(id, kind, removeSpriteOnEnd);
        ++sprites[i].tweenCount;
        return id;
    }

    public int AddTween(int i, int kind, int easing, Vector3 start, Vector3 end, float duration, float delay)
    {
        return AddTween(i, kind, easing, start, end, duration, delay, false);
    }

    // The last value of a finished tween is applied once before its link goes. The runner's records
    // are read in place, and a size tween (the most common: icons growing in and shrinking away)
    // sets the scale without the general dispatch.
    public void ApplyTweens(int i)
    {
        FTweener.FTween[] runs = tweener.tweens;
        for (int k = 0; k < sprites[i].tweenCount; ++k)
        {
            ref FSpriteTween link = ref sprites[i].tweens[k];
            int id = link.tweenId;
            if (id < 0)
                continue;
            ref FTweener.FTween run = ref runs[id];
            if (link.kind == TweenKindScale)
                SetScale(i, run.current.x);
            else
                ApplyTweenValue(i, link.kind, run.current);
            if (!run.active)
            {
                RemoveTween(i, id);
                // A removal that took the sprite with it left nothing more to apply.
                if (!sprites[i].active)
                    return;
                --k;
            }
        }
    }

    public void RemoveTween(int i, int tweenId)
    {
        tweener.Stop(tweenId);
        FSpriteTween[] links = sprites[i].tweens;
        int n = sprites[i].tweenCount;
        for (int k = 0; k < n; ++k)
        {
            if (links[k].tweenId != tweenId)
                continue;
            bool removeSprite = links[k].removeSpriteOnEnd;
            for (int j = k + 1; j < n; ++j)
                links[j - 1] = links[j];
            --sprites[i].tweenCount;
            links[sprites[i].tweenCount].tweenId = -1;
            if (removeSprite)
                RemoveSprite(i);
            return;
        }
    }

    public void StopTweens(int i)
    {
        if (hasTweener)
        {
            for (int k = 0; k < sprites[i].tweenCount; ++k)
            {
                if (sprites[i].tweens[k].tweenId >= 0)
                    tweener.Stop(sprites[i].tweens[k].tweenId);
            }
        }
        sprites[i].tweenCount = 0;
    }

    public int CountRunningTweens(int i)
    {
        int running = 0;
        for (int k = 0; k < sprites[i].tweenCount; ++k)
        {
            int id = sprites[i].tweens[k].tweenId;
            if (id >= 0 && tweener.IsActive(id))
                ++running;
        }
        return running;
    }

    void ApplyTweenValue(int i, int kind, Vector3 v)
    {
        bool local = sprites[i].parent >= 0;
        switch (kind)
        {
        case 0:
            SetPosition(i, v, local);
            break;
        case 1:
            // A child moves from where it was last placed, kept as its new offset.
            if (local)
                SetPosition(i, sprites[i].position + v - sprites[sprites[i].parent].position, true);
            else
                SetPosition(i, sprites[i].position + v, false);
            break;
        case TweenKindScale:
            SetScale(i, v.x);
            break;
        case 3:
            SetPivotRotation(i, v);
            break;
        case 4:
            SetVertexColorsDefault(i, new Color(v.x, v.y, v.z, 1f), false);
            break;
        case 5:
            SetAlpha(i, v.x);
            break;
        case 6:
            SetOffsetScale(i, v.x);
            break;
        case 7:
            SetRotation(i, v);
            break;
        case 8:
            SetPivotRotation(i, v);
            SetRotation(i, v);
            break;
        case 9:
            SetOffsetScale(i, v.x);
            SetScale(i, v.x);
            break;
        }
    }

    public void ComposeChildren2D(int p)
    {
        // References into the array: this runs for every child of every moved root, every frame.
        FSprite[] all = sprites;
        ref FSprite parent = ref all[p];
        float angleSum = parent.inheritedAngle + parent.angle;
        float pivotSum = parent.inheritedPivotAngle + parent.pivotAngle;
        float offsetAcc = parent.inheritedOffsetScale * parent.offsetScale;
        float scaleAcc = parent.inheritedScale * parent.scale;
        bool parentTurned = parent.transformDirty;
        Vector3 origin = parent.position;
        int[] children = parent.children;
        int childCount = parent.childCount;
        for (int k = 0; k < childCount; ++k)
        {
            int c = k == 0 ? parent.firstChild : children[k];
            if (c >= 0)
                PlaceChild2D(c, ref all[c], ref origin, angleSum, pivotSum, offsetAcc, scaleAcc, parentTurned);
        }
    }

    // Places a child from its parent's position and summed angles and scales, and writes its quad
    // and its own children's. Inlined: a root with a single child (an entity's sprite) is placed
    // straight from the rebuild's walk.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    void PlaceChild2D(int c, ref FSprite child, ref Vector3 origin, float angleSum, float pivotSum, float offsetAcc,
                      float scaleAcc, bool parentTurned)
    {
        ++childrenPlaced;
        child.inheritedScale = child.inheritScale ? scaleAcc : 1f;
        child.inheritedOffsetScale = offsetAcc;
        child.inheritedPivotAngle = pivotSum;
        ref Vector3 offset = ref child.localOffset;
        if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z >= OffsetCollapse)
        {
            float theta = (child.offsetAngle - pivotSum) * DegreesToRadians;
            float distance = child.offsetScale * child.inheritedOffsetScale * child.offsetDistance;
            child.position = new Vector3(origin.x + Mathf.Sin(theta) * distance,
                                         origin.y + Mathf.Cos(theta) * distance, origin.z + 0f * distance);
        }
        else
        {
            child.position = origin;
        }
        if (parentTurned)
        {
            child.inheritedAngle = child.inheritRotation ? angleSum : 0f;
            child.transformDirty = true;
        }
        if (child.transformDirty)
            ComputeAxes(c);
        WriteQuad(c);
        if (child.childCount > 0)
            ComposeChildren2D(c);
        child.transformDirty = false;
    }

    public void ComposeChildren3D(int p)
    {
        Quaternion rotAcc = sprites[p].inheritedRotation * sprites[p].rotation;
        Quaternion pivotAcc = sprites[p].inheritedPivot * sprites[p].pivotRotation;
        float offsetAcc = sprites[p].inheritedOffsetScale * sprites[p].offsetScale;
        float scaleAcc = sprites[p].inheritedScale * sprites[p].scale;
        for (int k = 0; k < sprites[p].childCount; ++k)
        {
            int c = sprites[p].children[k];
            if (c < 0)
                continue;
            ++childrenPlaced;
            sprites[c].inheritedScale = sprites[c].inheritScale ? scaleAcc : 1f;
            sprites[c].inheritedOffsetScale = offsetAcc;
            sprites[c].inheritedPivot = pivotAcc;
            if (Vector3.SqrMagnitude(sprites[c].localOffset) >= OffsetCollapse)
            {
                Vector3 offset = sprites[c].localOffset * (sprites[c].offsetScale * sprites[c].inheritedOffsetScale);
                sprites[c].position = sprites[p].position + pivotAcc * offset;
            }
            else
            {
                sprites[c].position = sprites[p].position;
            }
            if (sprites[p].transformDirty)
            {
                sprites[c].inheritedRotation = sprites[c].inheritRotation ? rotAcc : Quaternion.identity;
                sprites[c].transformDirty = true;
            }
            if (sprites[c].transformDirty)
                ComputeAxes(c);
            WriteQuad(c);
            if (sprites[c].childCount > 0)
                ComposeChildren3D(c);
            sprites[c].transformDirty = false;
        }
    }
}
