using VemtaEngine;

// One place of a navigation grid, placed by the level designer as a child of the NavGrid object.
public class NavGridCell : MonoBehaviour
{
    int x;
    int y;
    public bool walkable;
    public bool seeThrough = true;
    public bool passThrough = true;

    public int GetX() { return x; }
    public int GetY() { return y; }

    public void SetPosition(int newX, int newY)
    {
        x = newX;
        y = newY;
    }
}
