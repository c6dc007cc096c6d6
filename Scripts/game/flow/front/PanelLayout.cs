using VemtaEngine;

// Where the parts of the match panel sit, in layout units from the panel's entity.
public static class PanelLayout
{
    public static readonly Vector3 title;
    public static readonly Vector3 ranking;
    public static readonly Vector3 stageLabel;
    public static readonly float stageLabelScale;
    public static readonly Vector3 star1;
    public static readonly Vector3 star2;
    public static readonly Vector3 star3;
    public static readonly Vector3 badge;

    static PanelLayout()
    {
        title = new Vector3(0f, 115f, 0f);
        ranking = new Vector3(-118f, 65f, 0f);
        stageLabel = new Vector3(0f, -145f, 0f);
        stageLabelScale = 0.5f;
        star1 = new Vector3(-47f, -147f, 0f);
        star2 = new Vector3(0f, -147f, 0f);
        star3 = new Vector3(47f, -147f, 0f);
        badge = new Vector3(100f, -132f, 0f);
    }
}
