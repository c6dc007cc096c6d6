// A source rectangle of a sprite in texture pixels: origin at the texture's top-left, y downwards.
public struct FFrame
{
    public int x;
    public int y;
    public int width;
    public int height;
    public bool flipX;
    public bool flipY;

    public FFrame(int x, int y, int width, int height)
        : this(x, y, width, height, false, false)
    {
    }

    public FFrame(int x, int y, int width, int height, bool flipX, bool flipY)
    {
        this.x = x;
        this.y = y;
        this.width = width;
        this.height = height;
        this.flipX = flipX;
        this.flipY = flipY;
    }
}
