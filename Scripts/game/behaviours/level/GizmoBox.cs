using VemtaEngine;

// An editor marker: a solid box of the object's scale in the chosen colour.
public class GizmoBox : MonoBehaviour
{
    public Color colour;

    void OnDrawGizmos()
    {
        Gizmos.color = colour;
        Gizmos.DrawCube(transform.position, transform.localScale);
    }
}
