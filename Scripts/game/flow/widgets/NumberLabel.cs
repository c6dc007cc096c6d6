using VemtaEngine;

// A fixed prefix followed by a number, drawn beside a player's seat with the match's text layer
// and turned with the seat. A label draws itself once when made; after a value change its user
// hides and shows it again.
public class NumberLabel
{
    public MatchController owner;
    public Vector3 offset;
    public EntityTransform seatTransform;
    public float scale;
    public float angle;
    public Vector3 position;
    public Quaternion rotation;
    public int value;
    public int sprite = -1;

    readonly string m_Prefix;
    readonly float m_TextScale;

    protected NumberLabel(MatchController owner, EntityTransform seatTransform, Vector3 offset, string prefix,
                          float textScale)
    {
        this.offset = offset;
        this.owner = owner;
        this.seatTransform = seatTransform;
        scale = seatTransform.scale;
        angle = seatTransform.rotation;
        position = new Vector3(seatTransform.x, seatTransform.y, seatTransform.z);
        rotation = Quaternion.AngleAxis(angle, new Vector3(0f, 0f, 1f));
        m_Prefix = prefix;
        m_TextScale = textScale;
        Show();
    }

    public void SetValue(int v)
    {
        value = v;
    }

    // A second Show without a Hide leaves the older text on the layer.
    public void Show()
    {
        SpriteLayer layer = owner.textLayer;
        Vector3 p = position + rotation * offset * scale;
        sprite = layer.AddText(m_Prefix + value, p.x, p.y, p.z, m_TextScale, 4, 4);
        if (sprite != -1)
            layer.RotateBy(sprite, angle);
    }

    // Forgets the text once removed, so that a second Hide cannot remove whatever text took its
    // place on the layer since.
    public void Hide()
    {
        if (sprite == -1)
            return;
        owner.textLayer.RemoveText(sprite);
        sprite = -1;
    }
}

public class LeftCounterLabel : NumberLabel
{
    public LeftCounterLabel(MatchController owner, EntityTransform seatTransform)
        : base(owner, seatTransform, new Vector3(-100f, 240f, 0f), GameNames.Texts.LeftCounterPrefix, 1f)
    {
    }
}

public class RightCounterLabel : NumberLabel
{
    public RightCounterLabel(MatchController owner, EntityTransform seatTransform)
        : base(owner, seatTransform, new Vector3(100f, 240f, 0f), GameNames.Texts.RightCounterPrefix, 1f)
    {
    }
}

// The player's score. Its top anchor is 25 units further along the label's own up direction.
public class ScoreLabel : NumberLabel
{
    static readonly Vector3 TopRise = new Vector3(0f, 25f, 0f);

    public ScoreLabel(MatchController owner, EntityTransform seatTransform)
        : base(owner, seatTransform, new Vector3(100f, 240f, 0f), GameNames.Texts.ScoreLabelPrefix, 0.5f)
    {
    }

    public Vector3 GetAnchor()
    {
        return position + rotation * offset * scale;
    }

    public Vector3 GetTopAnchor()
    {
        return position + rotation * (offset + TopRise) * scale;
    }

    public void Refresh()
    {
        Hide();
        Show();
    }
}
