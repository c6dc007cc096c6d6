using VemtaEngine;

// An editor marker: a yellow unit cube where the object stands.
public class PositionGizmo : MonoBehaviour
{
    void OnDrawGizmos()
    {
        Gizmos.color = Color.yellow;
        Gizmos.DrawCube(transform.position, Vector3.one);
    }
}
