using VemtaEngine;

// The level's table: its transform gives the ring's centre and turn, and the length of its first
// point is the distance that marked notifications measure themselves against.
public class NotifierTable : MonoBehaviour
{
    public Vector3[] points = new Vector3[0];

    void Awake()
    {
        for (int i = 0; points != null && i < points.Length; ++i)
            points[i] = SceneRules.NotifierTablePoints.Checked(points[i], Vector3.zero);
    }

    public float ReferenceRadius()
    {
        return points != null && points.Length > 0 ? points[0].magnitude : 0f;
    }
}
