using VemtaEngine;

// The camera that keeps every player in view; the match client reads its heading.
public class GroupCamera : MonoBehaviour
{
    public float Yaw()
    {
        return transform.eulerAngles.y;
    }

    public Quaternion Rotation()
    {
        return transform.rotation;
    }
}
