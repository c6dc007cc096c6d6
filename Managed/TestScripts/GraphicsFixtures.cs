// Scripts that drive the camera, light, renderer, material, mesh, texture and screen API from
// managed code; the native graphics script-API tests compare what they return with the engine's
// own objects.
using System;
using System.Globalization;
using System.Text;
using VemtaEngine;
using Object = VemtaEngine.Object;

public static class GraphicsFixtures
{
    static string F(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture);
    }

    static string Join<T>(T[] values, Func<T, string> format)
    {
        if (values == null)
            return "null";
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < values.Length; ++i)
            text.Append(i == 0 ? "" : " ").Append(format(values[i]));
        return text.ToString();
    }

    // Runs the action; the exception's type and message when it throws, else "".
    static string Catch(Action action)
    {
        try
        {
            action();
            return "";
        }
        catch (Exception e)
        {
            return e.GetType().Name + ":" + e.Message;
        }
    }

    // ---- Mesh -----------------------------------------------------------------------------------

    // A unit quad in the xy plane with UVs, colours and two triangles.
    public static Mesh BuildQuad()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0), new Vector3(1, 0, 0) };
        mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
        mesh.colors = new Color[] { new Color(1, 0.5f, 0, 1), Color.white, Color.white, new Color(0, 0, 1, 0.25f) };
        mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        return mesh;
    }

    public static string DescribeMesh(Mesh mesh)
    {
        return "v=" + Join(mesh.vertices, v => F(v.x) + "," + F(v.y) + "," + F(v.z)) +
               " uv=" + Join(mesh.uv, v => F(v.x) + "," + F(v.y)) +
               " c=" + Join(mesh.colors, c => F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a)) +
               " t=" + Join(mesh.triangles, i => i.ToString());
    }

    public static string SubMeshTriangles(Mesh mesh, int submesh)
    {
        return Join(mesh.GetTriangles(submesh), i => i.ToString());
    }

    // One edit of a mesh by name; what it threw, else "".
    public static string EditMesh(Mesh mesh, string edit)
    {
        return Catch(() => {
            switch (edit)
            {
            case "uv short": mesh.uv = new Vector2[mesh.vertices.Length - 1]; break;
            case "uv null": mesh.uv = null; break;
            case "colors short": mesh.colors = new Color[mesh.vertices.Length - 1]; break;
            case "colors empty": mesh.colors = new Color[0]; break;
            case "vertices null": mesh.vertices = null; break;
            case "vertices 65536": mesh.vertices = new Vector3[65536]; break;
            case "vertices 2": mesh.vertices = new Vector3[2]; break;
            case "vertices 6": mesh.vertices = new Vector3[6]; break;
            case "triangles 2": mesh.triangles = new int[] { 0, 1 }; break;
            case "triangles past": mesh.triangles = new int[] { 0, 1, 9 }; break;
            case "triangles one": mesh.triangles = new int[] { 2, 1, 0 }; break;
            case "submesh 5": mesh.SetTriangles(new int[] { 0, 1, 2 }, 5); break;
            case "submesh 1": mesh.SetTriangles(new int[] { 3, 2, 1 }, 1); break;
            case "clear": mesh.Clear(); break;
            case "bounds": mesh.bounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 4, 6)); break;
            case "bounds nan": mesh.bounds = new Bounds(new Vector3(float.NaN, 0, 0), new Vector3(2, 4, 6)); break;
            case "bounds infinite": mesh.bounds = new Bounds(Vector3.zero, new Vector3(2, float.PositiveInfinity, 6)); break;
            default: throw new ArgumentException(edit);
            }
        });
    }

    public static string SetEmit(ParticleEmitter emitter, bool emit)
    {
        return Catch(() => { emitter.emit = emit; });
    }

    public static string ReadMesh(Mesh mesh)
    {
        return Catch(() => { Vector3[] unused = mesh.vertices; });
    }

    public static Mesh FilterMesh(MeshFilter filter)
    {
        return filter.mesh;
    }

    public static void SetFilterMesh(MeshFilter filter, Mesh mesh)
    {
        filter.mesh = mesh;
    }

    // ---- Renderer, Material, Shader ----------------------------------------------------------

    public static Material SharedMaterial(Renderer renderer)
    {
        return renderer.sharedMaterial;
    }

    public static Material OwnMaterial(Renderer renderer)
    {
        return renderer.material;
    }

    public static void SetMaterial(Renderer renderer, Material material)
    {
        renderer.material = material;
    }

    public static string RendererState(Renderer renderer)
    {
        return "enabled=" + renderer.enabled + " visible=" + renderer.isVisible;
    }

    public static void SetRendererEnabled(Renderer renderer, bool enabled)
    {
        renderer.enabled = enabled;
    }

    public static void SetLightmapIndex(Renderer renderer, int index)
    {
        renderer.lightmapIndex = index;
    }

    public static Material MakeMaterial(Shader shader)
    {
        return new Material(shader);
    }

    public static string MakeMaterialWithoutShader()
    {
        return Catch(() => new Material(null));
    }

    // Sets the main colour, a named colour, the main texture and its scale, and reads colours back.
    public static string EditMaterial(Material material, Texture texture)
    {
        string missing = material.GetColor("_NoSuchColor").ToString();
        material.color = new Color(1, 0.5f, 0.25f, 1);
        material.SetColor("_Emission", new Color(0, 0.25f, 0, 1));
        material.primaryTexture = texture;
        material.primaryTextureScale = new Vector2(2, 3);
        Color main = material.primaryColor;
        return "missing=" + missing + " main=" + F(main.r) + "," + F(main.g) + "," + F(main.b) + "," + F(main.a);
    }

    public static void ClearMainTexture(Material material)
    {
        material.SetTexture("_MainTex", null);
    }

    public static Shader FindShader(string name)
    {
        return Shader.Find(name);
    }

    // ---- Texture ---------------------------------------------------------------------------------

    public static string TextureSize(Texture texture)
    {
        return texture.width + "x" + texture.height;
    }

    static string Pixels(Color[] pixels)
    {
        return Join(pixels, c => F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a));
    }

    // A block read ("x y w h mip") or a whole mip level ("mip"); the pixels, "null", or what it threw.
    public static string ReadPixels(Texture2D texture, string block)
    {
        string result = null;
        string[] n = block.Split(' ');
        string thrown = Catch(() => {
            if (n.Length == 1)
                result = Pixels(texture.GetPixels(int.Parse(n[0])));
            else
                result = Pixels(texture.GetPixels(int.Parse(n[0]), int.Parse(n[1]), int.Parse(n[2]), int.Parse(n[3]),
                                                  int.Parse(n[4])));
        });
        return thrown != "" ? thrown : result;
    }

    // ---- Camera, Light, Screen, Gizmos -----------------------------------------------------------

    public static Camera MainCamera()
    {
        return Camera.main;
    }

    public static string ConvertPoints(Camera camera, Vector3 world, Vector3 screen)
    {
        Vector3 s = camera.WorldToScreenPoint(world);
        Vector3 w = camera.ScreenToWorldPoint(screen);
        return F(s.x) + " " + F(s.y) + " " + F(s.z) + " " + F(w.x) + " " + F(w.y) + " " + F(w.z) + " " +
               F(camera.pixelWidth) + " " + F(camera.pixelHeight);
    }

    public static void SetCamera(Camera camera, bool orthographic, float size, float near, float far, int clearFlags,
                                 int cullingMask)
    {
        camera.orthographic = orthographic;
        camera.orthographicSize = size;
        camera.nearClipPlane = near;
        camera.farClipPlane = far;
        camera.clearFlags = clearFlags;
        camera.cullingMask = cullingMask;
    }

    public static string CameraState(Camera camera)
    {
        return "ortho=" + camera.orthographic + " size=" + F(camera.orthographicSize);
    }

    public static void SetCameraDepth(Camera camera, float depth)
    {
        camera.depth = depth;
    }

    public static string SwapLightColor(Light light, Color color)
    {
        Color before = light.color;
        light.color = color;
        return F(before.r) + "," + F(before.g) + "," + F(before.b) + "," + F(before.a);
    }

    public static string ScreenAndGizmos()
    {
        Gizmos.color = Color.red;
        Gizmos.DrawCube(Vector3.zero, Vector3.one);
        Gizmos.DrawSphere(Vector3.zero, 1);
        Gizmos.DrawLine(Vector3.zero, Vector3.one);
        return Screen.width + "x" + Screen.height;
    }

    // ---- BoneWeight ------------------------------------------------------------------------------

    static unsafe BoneWeight MakeBoneWeight(float w0, float w1, float w2, float w3, int b0, int b1, int b2, int b3)
    {
        BoneWeight weight = new BoneWeight();
        float* weights = (float*)&weight;
        int* bones = (int*)(weights + 4);
        weights[0] = w0; weights[1] = w1; weights[2] = w2; weights[3] = w3;
        bones[0] = b0; bones[1] = b1; bones[2] = b2; bones[3] = b3;
        return weight;
    }

    // Equality and hashes of bone weights, and the getters of one.
    public static string BoneWeights()
    {
        BoneWeight a = MakeBoneWeight(0.5f, 0.25f, 0.125f, 0.125f, 1, -2, 3, -4);
        BoneWeight same = MakeBoneWeight(0.5f, 0.25f, 0.125f, 0.125f, 1, -2, 3, -4);
        BoneWeight otherBone = MakeBoneWeight(0.5f, 0.25f, 0.125f, 0.125f, 1, -2, 3, 5);
        BoneWeight otherWeight = MakeBoneWeight(0.5f, 0.25f, 0.25f, 0.0f, 1, -2, 3, -4);
        return "same=" + a.Equals(same) + "," + (a.GetHashCode() == same.GetHashCode()) +
               " bone=" + a.Equals(otherBone) + " weight=" + a.Equals(otherWeight) +
               " vector=" + a.Equals(new Vector4(0.5f, 0.25f, 0.125f, 0.125f)) + " hash=" + a.GetHashCode() +
               " get=" + F(a.weight0) + "," + F(a.weight1) + "," + F(a.weight2) + "," + F(a.weight3) + "," +
               a.boneIndex0 + "," + a.boneIndex1 + "," + a.boneIndex2 + "," + a.boneIndex3;
    }
}
