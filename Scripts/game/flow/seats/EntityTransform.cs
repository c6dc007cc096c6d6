// Where a seat, panel or widget sits in the layout frame: position in layout units from the
// screen centre (x right, y up), a depth that the tables leave at 0, the rotation about the
// screen normal in degrees and a uniform scale.
public struct EntityTransform
{
    public float x;
    public float y;
    public float z;
    public float rotation;
    public float scale;

    public EntityTransform(float x, float y, float rotation, float scale)
    {
        this.x = x;
        this.y = y;
        z = 0f;
        this.rotation = rotation;
        this.scale = scale;
    }
}
