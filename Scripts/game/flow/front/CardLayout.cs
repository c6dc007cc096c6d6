using VemtaEngine;

// Where the parts of a level card sit, in layout units from the card's entity.
public static class CardLayout
{
    public static readonly Vector3 title;
    public static readonly Vector3 picture;
    public static readonly Vector3 plate;
    public static readonly Vector3 medal1;
    public static readonly Vector3 medal2;
    public static readonly Vector3 medal3;
    public static readonly Vector3 waveBadge;
    public static readonly Vector3 spare;
    public static readonly Vector3 waveText;
    public static readonly Vector3 caption;
    public static readonly Vector3 bestScores;
    public static readonly Vector3 lockLine1;
    public static readonly Vector3 lockLine2;

    static CardLayout()
    {
        title = new Vector3(-2f, 200f, 0f);
        picture = new Vector3(-5f, 100f, 0f);
        plate = new Vector3(0f, 0f, 0f);
        medal1 = new Vector3(-47f, 8f, 0f);
        medal2 = new Vector3(0f, 8f, 0f);
        medal3 = new Vector3(47f, 8f, 0f);
        waveBadge = new Vector3(-7f, 8f, 0f);
        spare = new Vector3(-35f, 8f, 0f);
        waveText = new Vector3(3f, 9f, 0f);
        caption = new Vector3(0f, -44f, 0f);
        bestScores = new Vector3(-125f, -89f, 0f);
        lockLine1 = new Vector3(0f, -90f, 0f);
        lockLine2 = new Vector3(0f, -130f, 0f);
    }
}
