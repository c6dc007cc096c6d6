using System.Collections;
using System.Reflection;
using VemtaEngine;

// Alpha and tint tweens, which work on the colour of the object's GUI texture, light (tint only)
// or renderer material.
public partial class MotionTween
{
    // The colour of one engine object, read and written through its "color" property. The engine
    // classes gain their colour members with the rendering subsystems; reaching them by name keeps
    // this library independent of which of them a build has.
    sealed class ColourTarget
    {
        readonly object m_Owner;
        readonly PropertyInfo m_Colour;

        ColourTarget(object owner)
        {
            if (owner == null)
                throw new System.NullReferenceException("The tweened object has no colour to change.");
            m_Owner = owner;
            m_Colour = owner.GetType().GetProperty("color", typeof(Color));
            if (m_Colour == null)
                throw new System.MissingMemberException(owner.GetType().Name, "color");
        }

        public Color colour
        {
            get { return (Color)m_Colour.GetValue(m_Owner, null); }
            set { m_Colour.SetValue(m_Owner, value, null); }
        }

        public static ColourTarget Of(MotionTween tween, bool lightToo)
        {
            GUITexture texture = tween.guiTexture;
            if (texture != null)
                return new ColourTarget(texture);
            if (lightToo)
            {
                Light light = tween.light;
                if (light != null)
                    return new ColourTarget(light);
            }
            return new ColourTarget(MaterialOf(tween.renderer));
        }

        static object MaterialOf(Renderer renderer)
        {
            if (renderer == null)
                throw new System.NullReferenceException("The tweened object has no renderer.");
            PropertyInfo material = renderer.GetType().GetProperty("material");
            if (material == null)
                throw new System.MissingMemberException(renderer.GetType().Name, "material");
            return material.GetValue(renderer, null);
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
