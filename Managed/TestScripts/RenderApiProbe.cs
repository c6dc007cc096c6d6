// Played in the scripted-cube fixture level: at frame 2 it moves the camera, tints the cube through
// its own material, and builds a double-sided green quad from script arrays with a material made
// from a shader found by name; it logs where the camera now projects the cube's front face and the
// quad's centre, as "RenderProbe <frame> <face x> <face y> <quad x> <quad y>".
using System.Globalization;
using VemtaEngine;

public class RenderApiProbe : MonoBehaviour
{
    static string F(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture);
    }

    void Update()
    {
        if (Time.frameCount != 2)
            return;
        Camera view = Camera.main;
        view.transform.position = new Vector3(0.6f, 0.4f, -3);

        GameObject cube = GameObject.Find("Cube");
        cube.renderer.material.color = new Color(1, 0, 0, 1);

        Material green = new Material(Shader.Find("VertexLit"));
        green.color = Color.black;
        green.SetColor("_SpecColor", Color.black);
        green.SetColor("_Emission", Color.green);

        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(0.9f, 1.2f, 0), new Vector3(0.9f, 1.8f, 0), new Vector3(1.5f, 1.8f, 0),
                                        new Vector3(1.5f, 1.2f, 0) };
        mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
        // Refused with the engine's message: the UVs above stay.
        mesh.uv = new Vector2[3];
        mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2 };

        GameObject quad = new GameObject("Quad");
        quad.AddComponent(typeof(MeshFilter));
        quad.AddComponent("MeshRenderer");
        quad.GetComponent<MeshFilter>().mesh = mesh;
        quad.renderer.material = green;

        // The face that looks at the camera: the cube turned 30 degrees about y.
        Vector3 face = view.WorldToScreenPoint(new Vector3(-0.25f, 0, -0.4330127f));
        Vector3 centre = view.WorldToScreenPoint(new Vector3(1.2f, 1.5f, 0));
        Debug.Log("RenderProbe " + Time.frameCount + " " + F(face.x) + " " + F(face.y) + " " + F(centre.x) + " " +
                  F(centre.y));
    }
}
