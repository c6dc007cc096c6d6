using VemtaEngine;

// A round counter: a central picture chosen by a kind with a ring of ticks around it that are
// consumed one by one, or, in the survival level, four curved captions with the run's numbers.
// It scales in, holds, and scales out each time it is pulsed.
public class TickRing
{
    const int RingEntityKind = 9;
    const int FirstCentreFrame = 52;
    const int CentreKinds = 5;
    const int TickFrame = 50;
    const int CentreLayer = 30002;
    const int TickLayer = 30001;
    const float TickRadius = 130f;
    // More ticks than this would not fit the ring, nor the batch.
    public const int MaxTicks = 100;
    const int ScaleTween = 2, AlphaTween = 5;
    const int EaseLinear = 0, EaseCubicInOut = 4;
    const float ConsumeExtraDelay = 1.5f;
    const float CaptionScale = 0.6f;
    static readonly Vector3 One = new Vector3(1f, 1f, 1f);

    public MatchController owner;
    public EntityManager entities;
    public SpriteBatch sprites;
    public SpriteLayer lowerLayer;
    public SpriteLayer upperLayer;
    public int[] ticks;
    public int entity = -1;
    public int centre = -1;
    public int tickCount;
    public int caption1 = -1;
    public int caption2 = -1;
    public int caption3 = -1;
    public int caption4 = -1;
    public float pulseTime = 1f;
    public float holdTime = 4f;
    public float startDelay = 0.5f;
    public float tickFadeTime = 0.1f;

    public TickRing(MatchController owner)
    {
        this.owner = owner;
        entities = owner.frontEntities;
        sprites = owner.frontSprites;
        lowerLayer = owner.textLayer;
        upperLayer = owner.textLayer;
        entity = entities.CreateEntity(RingEntityKind);
        entities.SetScale(entity, 0f);
        entities.SetPosition(entity, Vector3.zero);
    }

    public void Show(int kind, int count)
    {
        Clear();
        entities.SetPosition(entity, Vector3.zero);
        tickCount = owner.survival ? 0 : Mathf.Clamp(count, 0, MaxTicks);
        int picture = kind >= 0 && kind < CentreKinds ? FirstCentreFrame + kind : FirstCentreFrame;
        centre = entities.AttachSprite(entity, sprites, Vector3.zero, FrameTable.GetFrame(picture));
        if (centre != -1)
        {
            sprites.SetScale(centre, 0f);
            sprites.SetLayer(centre, CentreLayer, false);
        }
        ticks = new int[tickCount];
        // Tick 0 at the top, the others clockwise, each turned to point outwards.
        for (int i = 0; i < tickCount; ++i)
        {
            float a = 90f - i * (360f / tickCount);
            Vector3 offset = Quaternion.AngleAxis(a, new Vector3(0f, 0f, 1f)) * new Vector3(TickRadius, 0f, 0f);
            int tick = entities.AttachSprite(entity, sprites, offset, FrameTable.GetFrame(TickFrame));
            ticks[i] = tick;
            if (tick == -1)
                continue;
            sprites.SetLayer(tick, TickLayer, false);
            sprites.SetRotation(tick, new Vector3(0f, 0f, a + 90f));
            sprites.SetScale(tick, 1f);
        }
        Pulse();
    }

    public void Clear()
    {
        if (centre != -1)
            sprites.RemoveSprite(centre);
        centre = -1;
        if (ticks != null)
        {
            for (int i = 0; i < ticks.Length; ++i)
            {
                if (ticks[i] != -1)
                    sprites.RemoveSprite(ticks[i]);
                ticks[i] = -1;
            }
        }
        RemoveCaptions(false);
    }

    public void StopAll()
    {
        if (owner.survival && caption1 != -1)
        {
            StopCaption(upperLayer, caption1);
            StopCaption(upperLayer, caption2);
            StopCaption(lowerLayer, caption3);
            StopCaption(lowerLayer, caption4);
        }
        if (centre != -1)
        {
            entities.StopTweens(entity);
            sprites.StopTweens(centre);
        }
    }

    static void StopCaption(SpriteLayer layer, int caption)
    {
        if (caption != -1)
            layer.batch.StopTweens(caption);
    }

    public void Destroy()
    {
        if (entity != -1)
            entities.DestroyEntity(entity);
        entity = -1;
    }

    public void ScaleIn(float duration, float delay)
    {
        ScaleAll(Vector3.zero, One, duration, delay);
    }

    public void ScaleOut(float duration, float delay)
    {
        ScaleAll(One, Vector3.zero, duration, delay);
    }

    void ScaleAll(Vector3 from, Vector3 to, float duration, float delay)
    {
        if (owner.survival)
        {
            ScaleCaption(upperLayer, caption1, from, to, duration, delay);
            ScaleCaption(upperLayer, caption2, from, to, duration, delay);
            ScaleCaption(lowerLayer, caption3, from, to, duration, delay);
            ScaleCaption(lowerLayer, caption4, from, to, duration, delay);
        }
        if (centre == -1)
            return;
        entities.AddTween(entity, ScaleTween, EaseCubicInOut, from, to, duration, delay);
        sprites.AddTween(centre, ScaleTween, EaseCubicInOut, from, to, duration, delay);
    }

    static void ScaleCaption(SpriteLayer layer, int caption, Vector3 from, Vector3 to, float duration, float delay)
    {
        if (caption != -1)
            layer.batch.AddTween(caption, ScaleTween, EaseCubicInOut, from, to, duration, delay);
    }

    public void PopIn()
    {
        ScaleIn(0.02f, 0f);
    }

    public void PopOut()
    {
        ScaleOut(0.02f, 0f);
    }

    // In from 0.5 s to 1.5 s after the call, out from 5 s to 6 s.
    public void Pulse()
    {
        if (owner.survival)
            AddCaptions();
        ScaleOut(pulseTime, pulseTime + holdTime);
        ScaleIn(pulseTime, startDelay);
    }

    public void AddCaptions()
    {
        ClearCaptions();
        caption1 = Caption(upperLayer, GameNames.Texts.ScorePrefix, owner.survivalPoints, 140f, 0f, false);
        caption2 = Caption(upperLayer, GameNames.Texts.RingWavePrefix, owner.wave, 140f, 180f, true);
        caption3 = Caption(lowerLayer, GameNames.Texts.RingBestScorePrefix, owner.bestWaveScoreAtStart, 100f, 0f, false);
        caption4 = Caption(lowerLayer, GameNames.Texts.RingBestWavePrefix, owner.bestWaveAtStart, 100f, 180f, true);
    }

    static int Caption(SpriteLayer layer, string prefix, int number, float radius, float angle, bool reversed)
    {
        return layer.AddArcText(prefix + number, 0f, 0f, 0f, CaptionScale, radius, angle, 0, reversed, 4);
    }

    public void ClearCaptions()
    {
        RemoveCaptions(true);
    }

    void RemoveCaptions(bool stopFirst)
    {
        caption1 = RemoveCaption(upperLayer, caption1, stopFirst);
        caption2 = RemoveCaption(upperLayer, caption2, stopFirst);
        caption3 = RemoveCaption(lowerLayer, caption3, stopFirst);
        caption4 = RemoveCaption(lowerLayer, caption4, stopFirst);
    }

    static int RemoveCaption(SpriteLayer layer, int caption, bool stopFirst)
    {
        if (caption == -1)
            return -1;
        if (stopFirst)
            layer.batch.StopTweens(caption);
        layer.RemoveText(caption);
        return -1;
    }

    // A tick fades out 3 s later, where the level shows its arrival effect; the last one also
    // grows the centre. Ticks that do not exist or are already consumed are ignored.
    public void ConsumeTick(int i)
    {
        if (owner.survival)
        {
            Pulse();
            return;
        }
        if (ticks == null || i < 0 || i >= ticks.Length || ticks[i] == -1)
            return;
        float d = pulseTime + startDelay + ConsumeExtraDelay;
        int tick = ticks[i];
        sprites.SetScale(tick, 1f);
        sprites.AddTween(tick, AlphaTween, EaseCubicInOut, One, Vector3.zero, tickFadeTime, d, true);
        bool last = i >= tickCount - 1;
        if (last)
            GrowCentreTo(1.6f);
        if (owner.levelObject != null)
            owner.levelObject.ScheduleArrivalEffect(sprites.sprites[tick].position, d);
        ticks[i] = -1;
        if (last)
            ScaleIn(pulseTime, startDelay);
        else
            Pulse();
    }

    public void HideTicks()
    {
        StopAll();
        SetTickScales(0f);
        GrowCentreTo(1.6f);
    }

    public void RestoreTicks()
    {
        StopAll();
        SetTickScales(1f);
        GrowCentreTo(0f);
        ScaleIn(pulseTime, startDelay);
    }

    void SetTickScales(float s)
    {
        if (ticks == null)
            return;
        foreach (int tick in ticks)
        {
            if (tick != -1)
                sprites.SetScale(tick, s);
        }
    }

    void GrowCentreTo(float s)
    {
        if (centre != -1)
            sprites.AddTween(centre, ScaleTween, EaseLinear, One, new Vector3(s, s, s), holdTime, pulseTime + startDelay);
    }
}
