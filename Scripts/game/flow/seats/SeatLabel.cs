using VemtaEngine;

// One fixed text at a player's seat, turned so that the player seated there reads it upright;
// marks a seat whose player is not playing. Operations: Create, Remove, Refresh.
public class SeatLabel
{
    const float TextSize = 0.4f;
    const int CentreAlign = 4;

    public MatchController owner;
    public Vector3 offset = new Vector3(0f, 200f, 0f);
    public EntityTransform seatTransform;
    public float scale;
    public float angle;
    public Vector3 anchor;
    public Quaternion rotation;
    public int label = -1;

    public SeatLabel(MatchController owner, EntityTransform seatTransform)
    {
        this.owner = owner;
        this.seatTransform = seatTransform;
        scale = seatTransform.scale;
        angle = seatTransform.rotation;
        anchor = new Vector3(seatTransform.x, seatTransform.y, seatTransform.z);
        rotation = Quaternion.AngleAxis(angle, new Vector3(0f, 0f, 1f));
        Create();
    }

    public void Create()
    {
        SpriteLayer layer = owner.textLayer;
        if (layer == null)
            return;
        Vector3 p = anchor + rotation * offset * scale;
        label = layer.AddText(GameNames.Texts.SeatLabel, p.x, p.y, p.z, TextSize, CentreAlign, CentreAlign);
        if (label >= 0)
            layer.RotateBy(label, angle);
    }

    // Removes the label once; a second call finds nothing to remove.
    public void Remove()
    {
        SpriteLayer layer = owner.textLayer;
        if (layer != null && label >= 0)
            layer.RemoveText(label);
        label = -1;
    }

    public void Refresh()
    {
        Remove();
        Create();
    }
}
