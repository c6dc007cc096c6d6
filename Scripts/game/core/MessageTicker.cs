using VemtaEngine;

// One queued message of the ticker: its text, its time left and whether it is on the line yet.
public struct FMessage
{
    public string text;
    public float timeLeft;
    public bool shown;
}

// A queue of up to 30 short messages shown one after another on one line of bitmap-font text.
// Each message stays 1.5 units of time and fades over its last 0.3; a unit passes faster the
// longer the queue (frame time × 1.2 per queued message), so a backlog drains quickly.
public class MessageTicker
{
    public const int Capacity = 30;
    const int LayerCapacity = 300;
    const float MessageTime = 1.5f;
    const float FadeTime = 0.3f;
    const float QueueSpeedUp = 1.2f;
    static readonly Color TextColor = new Color(0.2f, 1f, 0.2f, 1f);

    public FMessage[] messages;
    public SpriteLayer layer;
    public int head;
    public int count;
    public int hAlign;
    public int vAlign;
    public float textScale;
    public Vector2 position;
    public int text;

    public MessageTicker(string fontName, float x, float y, int hAlign, int vAlign, Component facingSource,
                         int engineLayer, float textScale)
    {
        messages = new FMessage[Capacity];
        layer = new SpriteLayer(fontName, LayerCapacity, facingSource, engineLayer, false);
        layer.batch.Set2D(true);
        this.hAlign = hAlign;
        this.vAlign = vAlign;
        this.textScale = textScale;
        position = new Vector2(x, y);
        head = 0;
        count = 0;
        text = layer.AddText(string.Empty, x, y, 0f, 1f, hAlign, vAlign);
    }

    public void Push(string message)
    {
        if (count >= Capacity)
            return;
        int at = (int)MathUtil.Wrap(head + count, 0, Capacity);
        messages[at].text = message;
        messages[at].timeLeft = MessageTime;
        messages[at].shown = false;
        ++count;
    }

    // Called by the owner once a frame.
    public void Update()
    {
        if (count <= 0)
            return;
        if (!messages[head].shown)
        {
            layer.SetText(text, messages[head].text, textScale, hAlign, vAlign);
            layer.batch.SetVertexColorsDefault(text, TextColor, true);
            messages[head].shown = true;
        }
        else
        {
            float a = MathUtil.InverseLerp01(messages[head].timeLeft, 0f, FadeTime);
            if (a < 1f)
                layer.batch.SetVertexColorsDefault(text, new Color(TextColor.r, TextColor.g, TextColor.b, a), true);
            messages[head].timeLeft -= Time.deltaTime * Mathf.Pow(QueueSpeedUp, count);
            if (messages[head].timeLeft <= 0f)
            {
                head = (head + 1) % Capacity;
                --count;
                if (count == 0)
                    layer.batch.SetVisible(text, false, true);
            }
        }
        layer.RebuildMesh();
    }

    public void Destroy()
    {
        layer.Destroy();
    }
}
