// Played in the sub-mesh edit fixture level: at frame 2 it grows both sub-meshes of the loaded quad
// far past their stored size, reads them back and logs
// "MeshEditProbe <indices of sub-mesh 0> <indices of sub-mesh 1> <whether both read back as set>".
using VemtaEngine;

public class MeshEditProbe : MonoBehaviour
{
    static int[] Triangles(int count, int offset)
    {
        int[] triangles = new int[count];
        for (int i = 0; i < count; ++i)
            triangles[i] = (i + offset) % 4;
        return triangles;
    }

    static bool Same(int[] a, int[] b)
    {
        if (a.Length != b.Length)
            return false;
        for (int i = 0; i < a.Length; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    void Update()
    {
        if (Time.frameCount != 2)
            return;
        Mesh mesh = GameObject.Find("Quad").GetComponent<MeshFilter>().mesh;
        int[] first = Triangles(900, 0);
        int[] second = Triangles(3000, 1);
        mesh.SetTriangles(first, 0);
        mesh.SetTriangles(second, 1);
        int[] firstBack = mesh.GetTriangles(0);
        int[] secondBack = mesh.GetTriangles(1);
        Debug.Log("MeshEditProbe " + firstBack.Length + " " + secondBack.Length + " " +
                  (Same(first, firstBack) && Same(second, secondBack)));
    }
}
