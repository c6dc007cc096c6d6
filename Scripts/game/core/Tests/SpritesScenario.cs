using VemtaEngine;

// The behaviour of the sprite scenario scene: three sprites of layers 3, 1, 1, a text and a
// spinning ring drawn through the game's batches with the scene's flat-coloured atlas, seen by an
// orthographic camera that shows one world unit per pixel, the origin at the screen centre.
public class SpritesScenario : MonoBehaviour
{
    // Atlas quadrants (16 × 16 atlas, 8 × 8 each): red, green, blue and white.
    static readonly FFrame Red = new FFrame(0, 0, 8, 8);
    static readonly FFrame Blue = new FFrame(0, 8, 8, 8);
    static readonly FFrame White = new FFrame(8, 8, 8, 8);

    // The ring turns about its centre by one degree a frame and pulses; it keeps clear of the rest.
    static readonly Vector3 RingCentre = new Vector3(120f, 60f, 0f);
    const float RingRadius = 40f;

    SpriteBatch m_Batch;
    SpriteLayer m_Text;
    SpriteBatch m_RingBatch;
    EntityManager m_Entities;

    void Start()
    {
        Camera view = (Camera)GameObject.Find(GameCoreFixtures.ScenarioCamera).GetComponent(typeof(Camera));
        view.orthographic = true;
        view.orthographicSize = Screen.height * 0.5f;

        m_Batch = new SpriteBatch(GameCoreFixtures.ScenarioMaterial, view, 0, 8, 16, 16, false, false);
        m_Batch.Set2D(true);
        // Layer 3 overlaps the left half of the first layer-1 sprite and is drawn over it.
        int top = Add(0f, 0f, Red, new Color(1f, 1f, 1f, 1f), 3);
        int under = Add(48f, 0f, White, new Color(1f, 0f, 1f, 1f), 1);
        int aside = Add(-120f, 0f, Blue, new Color(0f, 1f, 1f, 1f), 1);
        if (top < 0 || under < 0 || aside < 0)
            Debug.LogError("the scenario's batch is full");

        m_Text = new SpriteLayer(GameCoreFixtures.ScenarioFont, 16, view, 0, false);
        m_Text.batch.Set2D(true);
        int text = m_Text.AddText("II", 0f, -100f, 0f, 3f, 4, 4);
        m_Text.SetColor(text, new Color(1f, 1f, 0f, 1f));
        m_Text.SetAlpha(text, 1f);

        m_RingBatch = new SpriteBatch(GameCoreFixtures.ScenarioMaterial, view, 0, 32, 16, 16, false, true);
        m_RingBatch.Set2D(true);
        m_Entities = new EntityManager(1, view, 0);
        new SpinningRingBehaviour(RingCentre, RingRadius, 1f, White, m_Entities, m_RingBatch);
    }

    void Update()
    {
        m_Entities.Update();
    }

    int Add(float x, float y, FFrame frame, Color colour, int layer)
    {
        int sprite = m_Batch.AddSprite(x, y, 0f, frame);
        m_Batch.SetSize(sprite, 64f, 64f);
        m_Batch.SetVertexColorsDefault(sprite, colour, true);
        m_Batch.SetLayer(sprite, layer, false);
        return sprite;
    }

    void LateUpdate()
    {
        m_Batch.RebuildMesh();
        m_Text.RebuildMesh();
        m_RingBatch.RebuildMesh();
    }
}
