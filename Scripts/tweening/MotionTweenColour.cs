using System.Collections;
using VemtaEngine;

// Alpha and tint tweens, which work on the colour of the object's GUI texture, light (tint only)
// or renderer material.
public partial class MotionTween
{
    // The colour of one engine object: a GUI texture's, a light's or the renderer's own material's.
    sealed class ColourTarget
    {
        readonly System.Func<Color> m_Get;
        readonly System.Action<Color> m_Set;

        ColourTarget(System.Func<Color> get, System.Action<Color> set)
        {
            m_Get = get;
            m_Set = set;
        }

        public Color colour
        {
            get { return m_Get(); }
            set { m_Set(value); }
        }

        public static ColourTarget Of(MotionTween tween, bool lightToo)
        {
            GUITexture texture = tween.guiTexture;
            if (texture != null)
                return new ColourTarget(() => texture.color, c => texture.color = c);
            if (lightToo)
            {
                Light light = tween.light;
                if (light != null)
                    return new ColourTarget(() => light.color, c => light.color = c);
            }
            Renderer renderer = tween.renderer;
            if (renderer == null)
                throw new System.NullReferenceException("The tweened object has no renderer.");
            Material material = renderer.material;
            if (material == null)
                throw new System.NullReferenceException("The tweened object's renderer has no material.");
            return new ColourTarget(() => material.color, c => material.color = c);
        }
    }

    public void SwapAlpha()
    {
        ColourTarget target = ColourTarget.Of(this, false);
        Color c = target.colour;
        float former = c.a;
        c.a = args.alpha;
        target.colour = c;
        args.alpha = former;
    }

    public IEnumerator AlphaStep()
    {
        if (args.swapFirst)
            SwapAlpha();
        float end = args.alpha;
        float start = 0f;
        ColourTarget target = null;
        if (args.duration > 0f)
        {
            target = ColourTarget.Of(this, false);
            start = target.colour.a;
            EasingFunction ease = EasingFor(args.curve);
            float t = 0f;
            while (t < 1f && !stopRequested)
            {
                Color c = target.colour;
                c.a = ease(start, end, t);
                target.colour = c;
                SendUpdateCallback();
                yield return kNextFrame;
                t = Advance(t, args.duration);
            }
        }
        if (stopRequested)
        {
            End();
            yield break;
        }
        if (target == null)
            target = ColourTarget.Of(this, false);
        SetAlpha(target, end);
        SendCompleteCallback();
        if (Repeats && args.repeatMode == LoopType.Repeat)
            SetAlpha(target, start);
        else if (Repeats)
            args.alpha = start;
        FinishRun(Repeats);
    }

    static void SetAlpha(ColourTarget target, float alpha)
    {
        Color c = target.colour;
        c.a = alpha;
        target.colour = c;
    }

    public void SwapTint()
    {
        ColourTarget target = ColourTarget.Of(this, true);
        Color former = target.colour;
        target.colour = new Color(args.x, args.y, args.z, former.a);
        args.x = former.r;
        args.y = former.g;
        args.z = former.b;
    }

    // A stopped tint still writes its end colour.
    public IEnumerator TintStep()
    {
        if (args.swapFirst)
            SwapTint();
        ColourTarget target = ColourTarget.Of(this, true);
        Color end = new Color(args.x, args.y, args.z, 1f);
        Color start = target.colour;
        if (args.duration > 0f)
        {
            EasingFunction ease = EasingFor(args.curve);
            float t = 0f;
            while (t < 1f && !stopRequested)
            {
                Color c = start;
                c.r = ease(start.r, end.r, t);
                c.g = ease(start.g, end.g, t);
                c.b = ease(start.b, end.b, t);
                c.a = target.colour.a;
                target.colour = c;
                SendUpdateCallback();
                yield return kNextFrame;
                t = Advance(t, args.duration);
            }
        }
        float alpha = target.colour.a;
        target.colour = new Color(end.r, end.g, end.b, alpha);
        start.a = alpha;
        if (stopRequested)
        {
            End();
            yield break;
        }
        SendCompleteCallback();
        if (Repeats && args.repeatMode == LoopType.Repeat)
            target.colour = start;
        else if (Repeats)
            SetGiven(new Vector3(start.r, start.g, start.b));
        FinishRun(Repeats);
    }
}
