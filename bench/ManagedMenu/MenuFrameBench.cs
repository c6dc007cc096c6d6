using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VemtaEngine;

// The main menu's frame (the entity update with the card strip following a dragging finger, and
// the rebuilds of the menu's three meshes) against one behaviour that writes one mesh of as many
// vertices and colours each frame; prints the median time of each side's per-frame work and
// quits. The sides alternate over a few rounds so that a busy machine disturbs them alike.
public class MenuFrameBench : MonoBehaviour
{
    public int warmUpFrames = 20;
    public int measuredFrames = 60;
    public int rounds = 6;

    readonly System.Diagnostics.Stopwatch m_Clock = new System.Diagnostics.Stopwatch();
    int m_Frame;
    Camera m_Camera;

    IEnumerator Start()
    {
        yield return 0;
        List<double> menuFrames = new List<double>(), meshFrames = new List<double>();
        int vertices = 0;
        for (int round = 0; round < rounds; ++round)
        {
            MenuScreen menu = MakeMenu();
            vertices = menu.sprites.vertices.Length + menu.backSprites.vertices.Length +
                       menu.textLayer.batch.vertices.Length;
            for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame)
            {
                Drag(frame);
                m_Clock.Reset();
                m_Clock.Start();
                menu.Update();
                m_Clock.Stop();
                if (frame >= warmUpFrames)
                    menuFrames.Add(m_Clock.Elapsed.TotalMilliseconds);
                yield return 0;
            }
            menu.Leave();
            TouchInput.touchCount = 0;

            MeshLoop loop = new MeshLoop(vertices);
            for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame)
            {
                m_Clock.Reset();
                m_Clock.Start();
                loop.Write(m_Frame++);
                m_Clock.Stop();
                if (frame >= warmUpFrames)
                    meshFrames.Add(m_Clock.Elapsed.TotalMilliseconds);
                yield return 0;
            }
            loop.Destroy();
        }
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("MenuFrameBench vertices " + vertices + " menu_ms " + Median(menuFrames).ToString("F4", invariant) +
                  " mesh_ms " + Median(meshFrames).ToString("F4", invariant));
        Application.Quit();
    }

    MenuScreen MakeMenu()
    {
        ScreenHost host = new ScreenHost();
        host.screens = new ScreenStack();
        MenuScreen menu = new MenuScreen(host, SpriteCamera());
        menu.Enter();
        menu.ShowMainMenu();
        return menu;
    }

    // The game's 2D camera: one layout unit a pixel on this 1024-pixel-wide screen.
    Camera SpriteCamera()
    {
        if (m_Camera != null)
            return m_Camera;
        GameObject holder = new GameObject("Bench sprite camera");
        m_Camera = (Camera)holder.AddComponent(typeof(Camera));
        m_Camera.orthographic = true;
        m_Camera.orthographicSize = Screen.height * 0.5f;
        m_Camera.cullingMask = 256;
        m_Camera.nearClipPlane = 1f;
        m_Camera.farClipPlane = 5000f;
        m_Camera.clearFlags = 3;
        holder.transform.position = new Vector3(0f, 0f, -250f);
        return m_Camera;
    }

    // A finger sweeping the strip back and forth across the centre.
    static void Drag(int frame)
    {
        float dx = (frame / 30) % 2 == 0 ? 12f : -12f;
        Vector2 at = new Vector2(Screen.width * 0.5f + dx * (frame % 30), Screen.height * 0.5f);
        TouchInput.touchCount = 0;
        TouchInput.Add(at, new Vector2(dx, 0f), 1, frame == 0 ? TouchInput.PhaseBegan : TouchInput.PhaseMoved);
    }

    static double Median(List<double> values)
    {
        values.Sort();
        return values.Count == 0 ? 0.0 : values[values.Count / 2];
    }

    // One mesh of quads whose vertices move and whose colours are written every frame.
    class MeshLoop
    {
        readonly GameObject m_Object;
        readonly Mesh m_Mesh = new Mesh();
        readonly Vector3[] m_Vertices;
        readonly Color[] m_Colors;

        public MeshLoop(int count)
        {
            m_Object = new GameObject("Mesh loop");
            MeshFilter filter = (MeshFilter)m_Object.AddComponent("MeshFilter");
            m_Object.AddComponent("MeshRenderer");
            filter.mesh = m_Mesh;
            m_Vertices = new Vector3[count];
            m_Colors = new Color[count];
            Vector2[] uv = new Vector2[count];
            int quads = count / 4;
            int[] triangles = new int[quads * 6];
            int[] quad = { 0, 1, 3, 3, 1, 2 };
            for (int q = 0; q < quads; ++q)
            {
                for (int k = 0; k < 6; ++k)
                    triangles[6 * q + k] = 4 * q + quad[k];
            }
            m_Mesh.vertices = m_Vertices;
            m_Mesh.uv = uv;
            m_Mesh.colors = m_Colors;
            m_Mesh.triangles = triangles;
        }

        public void Write(int frame)
        {
            float shift = (frame % 60) * 0.1f;
            int quads = m_Vertices.Length / 4;
            for (int q = 0; q < quads; ++q)
            {
                float x = q % 50 * 20f + shift, y = q / 50 * 20f;
                m_Vertices[4 * q] = new Vector3(x + 8f, y + 8f, 0f);
                m_Vertices[4 * q + 1] = new Vector3(x + 8f, y - 8f, 0f);
                m_Vertices[4 * q + 2] = new Vector3(x - 8f, y - 8f, 0f);
                m_Vertices[4 * q + 3] = new Vector3(x - 8f, y + 8f, 0f);
                Color c = new Color(1f, 1f, 1f, (q + frame) % 2 == 0 ? 1f : 0.5f);
                for (int v = 0; v < 4; ++v)
                    m_Colors[4 * q + v] = c;
            }
            m_Mesh.vertices = m_Vertices;
            m_Mesh.colors = m_Colors;
        }

        public void Destroy()
        {
            Object.Destroy(m_Object);
        }
    }
}
