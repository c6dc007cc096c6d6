using VemtaEngine;

// The game's own tween runner: interpolates Vector3 values from a start to an end over a duration
// with one of ten easings, after an optional delay, repeated and played back and forth on demand.
// It moves nothing itself: owners advance it once a frame and apply the values they read.
public class FTweener
{
    public struct FTween
    {
        public bool active;
        public bool pingPong;
        public int repeat;
        public int easing;
        public Vector3 start;
        public Vector3 end;
        public Vector3 current;
        public float delay;
        public float duration;
        public float elapsed;
    }

    public FTween[] tweens;
    public int[] activeIds;
    public bool useFixedStep;
    public float fixedStep;
    public int capacity;
    public int activeCount;

    public FTweener(int capacity)
    {
        this.capacity = capacity;
        tweens = new FTween[capacity];
        activeIds = new int[capacity];
        for (int i = 0; i < capacity; ++i)
            activeIds[i] = -1;
        useFixedStep = false;
        fixedStep = 1f / 60f;
        activeCount = 0;
    }

    public void SetFixedStep(float step)
    {
        fixedStep = step;
    }

    public int Add(int easing, Vector3 start, Vector3 end, float duration, float delay)
    {
        int id = -1;
        for (int i = 0; i < capacity; ++i)
        {
            if (!tweens[i].active)
            {
                id = i;
                break;
            }
        }
        if (id < 0)
            return -1;
        tweens[id].active = true;
        tweens[id].easing = easing;
        tweens[id].start = start;
        tweens[id].end = end;
        // A run or a wait without end would hold its slot and its owner for good: an endless
        // duration is taken like every duration that is not a positive number (the run ends at
        // once, on its end value), and a delay that is not finite is no delay.
        tweens[id].duration = float.IsPositiveInfinity(duration) ? 0f : duration;
        tweens[id].elapsed = 0f;
        tweens[id].repeat = 1;
        tweens[id].delay = float.IsNaN(delay) || float.IsInfinity(delay) ? 0f : delay;
        tweens[id].pingPong = false;
        activeIds[activeCount] = id;
        ++activeCount;
        return id;
    }

    public int AddScalar(int easing, float from, float to, float duration, float delay)
    {
        return Add(easing, new Vector3(from, 0f, 0f), new Vector3(to, 0f, 0f), duration, delay);
    }

    public Vector3 GetValue(int id)
    {
        return tweens[id].current;
    }

    public bool IsActive(int id)
    {
        return tweens[id].active;
    }

    public void Stop(int id)
    {
        if (!tweens[id].active)
            return;
        tweens[id].active = false;
        for (int i = 0; i < activeCount; ++i)
        {
            if (activeIds[i] != id)
                continue;
            for (int j = i + 1; j < activeCount; ++j)
                activeIds[j - 1] = activeIds[j];
            --activeCount;
            activeIds[activeCount] = -1;
            return;
        }
    }

    public void SetRepeat(int id, int runs)
    {
        if (tweens[id].pingPong && runs > 0)
            runs *= 2;
        tweens[id].repeat = runs;
    }

    public void SetPingPong(int id)
    {
        if (tweens[id].pingPong)
            return;
        tweens[id].repeat *= 2;
        tweens[id].pingPong = true;
    }

    // The slot is worked on in place through a reference: a copy of the record for every running
    // tween each frame cost more than its easing.
    public void Update()
    {
        float dt = useFixedStep ? fixedStep : Time.deltaTime;
        FTween[] slots = tweens;
        int[] ids = activeIds;
        int n = activeCount;
        for (int i = 0; i < n; ++i)
        {
            int id = ids[i];
            if (id < 0)
                continue;
            ref FTween tw = ref slots[id];
            if (tw.delay > 0f)
            {
                tw.delay -= dt;
                tw.current = tw.start;
                continue;
            }
            // A run without a positive duration (0, negative or NaN) has no fraction to ease
            // through: it ends at once, on its end value.
            bool degenerate = !(tw.duration > 0f);
            float t = degenerate ? 1f : Clamp(tw.elapsed / tw.duration, 0f, 1f);
            float e = t == 1f ? tw.duration : tw.elapsed;
            if (degenerate)
            {
                if (tw.easing >= 0 && tw.easing <= TweenEasing.ElasticOut)
                    tw.current = tw.end;
            }
            else
            {
                Ease(ref tw, t, e);
            }

            if (t == 1f)
            {
                if (tw.repeat > 0)
                    --tw.repeat;
                if (tw.repeat == 0)
                {
                    // The list closes up: the tween moving into this place still runs this frame.
                    Stop(id);
                    --i;
                    --n;
                    continue;
                }
                tw.elapsed = 0f;
                if (tw.pingPong)
                {
                    Vector3 swap = tw.start;
                    tw.start = tw.end;
                    tw.end = swap;
                }
            }
            else
            {
                tw.elapsed += dt;
            }
        }
    }

    public static float Clamp(float v, float min, float max)
    {
        if (v < min)
            return min;
        if (v > max)
            return max;
        return v;
    }

    static void Ease(ref FTween tw, float t, float e)
    {
        Vector3 b = tw.start;
        Vector3 c = tw.end - tw.start;
        float d = tw.duration;
        switch (tw.easing)
        {
        case TweenEasing.Linear:
            tw.current = c * t + b;
            break;
        case TweenEasing.QuadInOut:
        {
            float k = e / (d / 2f);
            if (k < 1f)
            {
                tw.current = (c / 2f) * (k * k) + b;
            }
            else
            {
                k -= 1f;
                tw.current = (-c / 2f) * (k * (k - 2f) - 1f) + b;
            }
            break;
        }
        case TweenEasing.QuadIn:
        {
            float k = e / d;
            tw.current = c * (k * k) + b;
            break;
        }
        case TweenEasing.QuadOut:
        {
            float k = e / d;
            tw.current = (-c) * (k * (k - 2f)) + b;
            break;
        }
        case TweenEasing.CubicInOut:
        {
            float k = e / (d / 2f);
            if (k < 1f)
            {
                tw.current = (c / 2f) * (k * k * k) + b;
            }
            else
            {
                k -= 2f;
                tw.current = (c / 2f) * (k * k * k + 2f) + b;
            }
            break;
        }
        case TweenEasing.BounceOut:
            tw.current = c * Bounce(e / d) + b;
            break;
        case TweenEasing.BackIn:
        {
            const float s = 1.70158f;
            float k = e / d;
            tw.current = c * (k * k * ((s + 1f) * k - s)) + b;
            break;
        }
        case TweenEasing.BackOut:
        {
            const float s = 1.70158f;
            float k = e / d - 1f;
            tw.current = c * (k * k * ((s + 1f) * k + s) + 1f) + b;
            break;
        }
        case TweenEasing.BackInOut:
        {
            const float s = 1.70158f * 1.525f;
            float k = e / (d / 2f);
            if (k < 1f)
            {
                tw.current = (c / 2f) * (k * k * ((s + 1f) * k - s)) + b;
            }
            else
            {
                k -= 2f;
                tw.current = (c / 2f) * (k * k * ((s + 1f) * k + s) + 2f) + b;
            }
            break;
        }
        case TweenEasing.ElasticOut:
            tw.current = Elastic(ref tw, e, d, c);
            break;
        }
    }

    static float Bounce(float k)
    {
        if (k < 0.36363637f)
            return 7.5625f * k * k;
        if (k < 0.72727275f)
        {
            k -= 0.54545456f;
            return 7.5625f * k * k + 0.75f;
        }
        if (k < 0.90909094f)
        {
            k -= 0.8181818f;
            return 7.5625f * k * k + 0.9375f;
        }
        k -= 0.95454544f;
        return 7.5625f * k * k + 0.984375f;
    }

    // Built from the x components alone and spread over all three: callers tween scalars with it.
    static Vector3 Elastic(ref FTween tw, float e, float d, Vector3 c)
    {
        if (e == 0f)
            return tw.start;
        float k = e / d;
        if (k == 1f)
            return tw.end;
        float p = 0.3f * d;
        float a = c.x;
        float s = p / 4f;
        float v = a * Mathf.Pow(2f, -10f * k) * Mathf.Sin((k * d - s) * 6.2831855f / p) + c.x + tw.start.x;
        return new Vector3(v, v, v);
    }
}
