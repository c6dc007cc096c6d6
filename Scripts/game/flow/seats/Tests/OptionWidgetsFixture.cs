using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Marks frame-table entries with pictures that tell them apart (x = the entry's index), and puts
// the old rectangles back when the test is done.
class FrameMarks
{
    readonly Dictionary<int, FFrame> m_Saved = new Dictionary<int, FFrame>();

    public FrameMarks(params int[] indices)
    {
        foreach (int index in indices)
        {
            m_Saved[index] = FrameTable.GetFrame(index);
            FrameTable.SetFrame(index, new FFrame(index, 0, 40, 20));
        }
    }

    public static int[] Range(int first, int last)
    {
        int[] indices = new int[last - first + 1];
        for (int i = 0; i < indices.Length; ++i)
            indices[i] = first + i;
        return indices;
    }

    // The entry a sprite was made from.
    public static int EntryOf(SpriteBatch batch, int sprite)
    {
        return batch.sprites[sprite].frame.x;
    }

    public void Restore()
    {
        foreach (KeyValuePair<int, FFrame> entry in m_Saved)
            FrameTable.SetFrame(entry.Key, entry.Value);
    }
}

// Reads back the tweens a widget started, one "kind ease from>to duration+delay" per tween, with
// "remove" when the sprite goes at the end; vectors by their x unless whole vectors are asked for.
static class TweenPlan
{
    public static string OfSprite(SpriteBatch batch, int sprite)
    {
        List<string> plan = new List<string>();
        for (int k = 0; k < batch.sprites[sprite].tweenCount; ++k)
        {
            FSpriteTween link = batch.sprites[sprite].tweens[k];
            FTweener.FTween t = batch.tweener.tweens[link.tweenId];
            plan.Add(link.kind + " " + t.easing + " " + Round(t.start.x) + ">" + Round(t.end.x) + " " + Round(t.duration) +
                     "+" + Round(t.delay) + (link.removeSpriteOnEnd ? " remove" : ""));
        }
        return string.Join("|", plan.ToArray());
    }

    // The entity's position tweens as (start, end) pairs.
    public static List<Vector3[]> Moves(EntityManager manager, int entity)
    {
        List<Vector3[]> moves = new List<Vector3[]>();
        for (int k = 0; k < manager.entities[entity].tweenCount; ++k)
        {
            FEntityTween link = manager.entities[entity].tweens[k];
            if (link.kind != EntityManager.TweenPosition)
                continue;
            FTweener.FTween t = manager.tweener.tweens[link.tweenId];
            moves.Add(new[] { t.start, t.end });
        }
        return moves;
    }

    static string Round(float v)
    {
        return System.Math.Round(v, 3).ToString();
    }
}

// Layout-frame helpers the widget tests work their expected values out with.
static class WidgetGeometry
{
    // R(θ)·(x, y): turned counter-clockwise by θ degrees.
    public static Vector3 Turned(float degrees, float x, float y)
    {
        double a = degrees * System.Math.PI / 180.0;
        return new Vector3((float)(x * System.Math.Cos(a) - y * System.Math.Sin(a)),
                           (float)(x * System.Math.Sin(a) + y * System.Math.Cos(a)), 0f);
    }

    // Live sprites that are nobody's child: one per text on a text layer's batch.
    public static int Roots(SpriteBatch batch)
    {
        int roots = 0;
        for (int i = 0; i < batch.capacity; ++i)
        {
            if (batch.sprites[i].active && batch.sprites[i].parent == -1)
                ++roots;
        }
        return roots;
    }
}
