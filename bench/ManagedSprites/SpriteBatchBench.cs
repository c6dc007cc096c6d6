using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VemtaEngine;

// Moves a crowd of sprites every frame through a sprite batch's rebuild, and as entities (one
// sprite each) through an entity store's update and the rebuild, against a plain managed loop that
// writes the same quads into one mesh; prints the median time of each side's per-frame work
// (moving, composing and handing the arrays to the mesh) and quits. The sides alternate over a few
// rounds so that a busy machine disturbs them alike.
public class SpriteBatchBench : MonoBehaviour
{
    public int sprites = 2000;
    public int warmUpFrames = 20;
    public int measuredFrames = 50;
    public int rounds = 8;

    readonly System.Diagnostics.Stopwatch m_Clock = new System.Diagnostics.Stopwatch();
    int m_Frame;

    IEnumerator Start()
    {
        yield return 0;
        List<double> batchFrames = new List<double>(), loopFrames = new List<double>();
        List<double> entityFrames = new List<double>();
        for (int round = 0; round < rounds; ++round)
        {
            SpriteBatch batch = MakeBatch();
            for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame)
            {
                m_Clock.Reset();
                m_Clock.Start();
                MoveThroughBatch(batch);
                m_Clock.Stop();
                if (frame >= warmUpFrames)
                    batchFrames.Add(m_Clock.Elapsed.TotalMilliseconds);
                yield return 0;
            }
            batch.Destroy();

            SpriteBatch entityBatch = MakeEntityBatch();
            EntityManager entities = MakeEntities(entityBatch);
            for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame)
            {
                m_Clock.Reset();
                m_Clock.Start();
                MoveThroughEntities(entities, entityBatch);
                m_Clock.Stop();
                if (frame >= warmUpFrames)
                    entityFrames.Add(m_Clock.Elapsed.TotalMilliseconds);
                yield return 0;
            }
            entities.Dispose();
            entityBatch.Destroy();

            QuadLoop loop = new QuadLoop(sprites);
            for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame)
            {
                m_Clock.Reset();
                m_Clock.Start();
                loop.Move(m_Frame++);
                m_Clock.Stop();
                if (frame >= warmUpFrames)
                    loopFrames.Add(m_Clock.Elapsed.TotalMilliseconds);
                yield return 0;
            }
            loop.Destroy();
        }
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("SpriteBatchBench sprites " + sprites + " batch_ms " + Median(batchFrames).ToString("F4", invariant) +
                  " loop_ms " + Median(loopFrames).ToString("F4", invariant) +
                  " entity_ms " + Median(entityFrames).ToString("F4", invariant));
        Application.Quit();
    }

    SpriteBatch MakeBatch()
    {
        SpriteBatch batch = new SpriteBatch("", null, 0, sprites, 256, 256, false, false);
        batch.Set2D(true);
        for (int i = 0; i < sprites; ++i)
            batch.AddSprite(i % 50, i / 50, 0f, new FFrame(0, 0, 16, 16));
        batch.RebuildMesh();
        return batch;
    }

    void MoveThroughBatch(SpriteBatch batch)
    {
        float shift = (m_Frame++ % 60) * 0.1f;
        for (int i = 0; i < sprites; ++i)
            batch.SetPosition(i, new Vector3(i % 50 + shift, i / 50, 0f), false);
        batch.RebuildMesh();
    }

    // Each entity's sprite hangs under a hidden root sprite of its own: two slots per entity.
    SpriteBatch MakeEntityBatch()
    {
        SpriteBatch batch = new SpriteBatch("", null, 0, 2 * sprites, 256, 256, false, false);
        batch.Set2D(true);
        return batch;
    }

    EntityManager MakeEntities(SpriteBatch batch)
    {
        EntityManager entities = new EntityManager(sprites, null, 0);
        for (int i = 0; i < sprites; ++i)
        {
            int e = entities.CreateEntityAt(0, new Vector3(i % 50, i / 50, 0f));
            entities.AttachSprite(e, batch, Vector3.zero, new FFrame(0, 0, 16, 16));
        }
        entities.Update();
        batch.RebuildMesh();
        return entities;
    }

    void MoveThroughEntities(EntityManager entities, SpriteBatch batch)
    {
        float shift = (m_Frame++ % 60) * 0.1f;
        // The free stack hands out the top index first: entity sprites - 1 - i is the i-th made.
        for (int i = 0; i < sprites; ++i)
            entities.SetPosition(sprites - 1 - i, new Vector3(i % 50 + shift, i / 50, 0f));
        entities.Update();
        batch.RebuildMesh();
    }

    static double Median(List<double> values)
    {
        values.Sort();
        return values.Count == 0 ? 0.0 : values[values.Count / 2];
    }

    // The same upright 16 × 16 quads written straight into one mesh's vertex array.
    class QuadLoop
    {
        readonly GameObject m_Object;
        readonly Mesh m_Mesh = new Mesh();
        readonly Vector3[] m_Vertices;
        readonly int m_Count;

        public QuadLoop(int count)
        {
            m_Count = count;
            m_Object = new GameObject("Quad loop");
            MeshFilter filter = (MeshFilter)m_Object.AddComponent("MeshFilter");
            m_Object.AddComponent("MeshRenderer");
            filter.mesh = m_Mesh;
            m_Vertices = new Vector3[count * 4];
            Vector2[] uv = new Vector2[count * 4];
            Color[] colors = new Color[count * 4];
            int[] triangles = new int[count * 6];
            for (int q = 0; q < count; ++q)
            {
                uv[4 * q] = new Vector2(0.0625f, 1f);
                uv[4 * q + 1] = new Vector2(0.0625f, 0.9375f);
                uv[4 * q + 2] = new Vector2(0f, 0.9375f);
                uv[4 * q + 3] = new Vector2(0f, 1f);
                for (int v = 0; v < 4; ++v)
                    colors[4 * q + v] = new Color(0.5f, 0.5f, 0.5f, 1f);
                int[] quad = { 0, 1, 3, 3, 1, 2 };
                for (int k = 0; k < 6; ++k)
                    triangles[6 * q + k] = 4 * q + quad[k];
            }
            m_Mesh.vertices = m_Vertices;
            m_Mesh.uv = uv;
            m_Mesh.colors = colors;
            m_Mesh.triangles = triangles;
        }

        public void Move(int frame)
        {
            float shift = (frame % 60) * 0.1f;
            for (int i = 0; i < m_Count; ++i)
            {
                float x = i % 50 + shift, y = i / 50;
                m_Vertices[4 * i] = new Vector3(x + 8f, y + 8f, 0f);
                m_Vertices[4 * i + 1] = new Vector3(x + 8f, y - 8f, 0f);
                m_Vertices[4 * i + 2] = new Vector3(x - 8f, y - 8f, 0f);
                m_Vertices[4 * i + 3] = new Vector3(x - 8f, y + 8f, 0f);
            }
            m_Mesh.vertices = m_Vertices;
        }

        public void Destroy()
        {
            Object.Destroy(m_Object);
        }
    }
}
