using System.Collections;
using VemtaEngine;
using VemtaTesting;

// Every rectangle of both frame tables drawn through the game's sprite batches from each atlas
// material of the debug data (each rectangle one flat colour of its own), in a grid seen by an
// orthographic camera that shows one world unit per pixel. Each sprite's centre is logged in
// screen pixels (from the top-left corner); the scenario's test reads the frame back there and
// looks for the rectangle's colour wherever the atlas places it.
class DebugAtlasScenarioTests
{
    // An odd sprite size centred on a pixel's centre: that pixel samples the rectangle's very
    // centre, not a texel or two beside it, where a neighbouring rectangle may begin.
    const int Cell = 24;
    const float SpriteSize = 21f;
    // Long enough for the scenario's screenshot, taken while the grid is shown.
    const int ShownFrames = 40;

    // The atlas materials with the size of the atlas their rectangles are given in (the
    // low-detail atlases are drawn at half size, from the same rectangles).
    static readonly string[] AtlasMaterials =
    {
        GameNames.Materials.MatchBackSprites, GameNames.Materials.MatchBackSpritesLow,
        GameNames.Materials.MatchFrontSprites, GameNames.Materials.MatchFrontSpritesLow,
        GameNames.Materials.FrontSprites, GameNames.Materials.FrontSpritesLow,
        GameNames.Materials.ChoiceSprites, GameNames.Materials.ChoiceSpritesLow,
        GameNames.Materials.FrontBackSprites,
    };
    static readonly int[] AtlasSizes = { 1024, 1024, 1024, 1024, 2048, 2048, 2048, 2048, 1024 };

    static readonly string[] TableNames = { "match", "menu" };

    static int[] Table(int table)
    {
        return table == 0 ? AtlasFrames.Match : AtlasFrames.Menu;
    }

    [Test]
    IEnumerator EveryRectangleOfEveryAtlasIsDrawnThroughASpriteBatch()
    {
        GameObject viewObject = new GameObject("Atlas View");
        viewObject.transform.position = new Vector3(0f, 0f, -10f);
        Camera view = viewObject.AddComponent<Camera>();
        view.orthographic = true;
        view.orthographicSize = Screen.height * 0.5f;
        view.depth = 10f;
        int columns = Screen.width / Cell;
        int cell = 0;
        var batches = new SpriteBatch[AtlasMaterials.Length];
        for (int atlas = 0; atlas < AtlasMaterials.Length; ++atlas)
        {
            int size = AtlasSizes[atlas];
            batches[atlas] = new SpriteBatch(AtlasMaterials[atlas], view, 0, 2 * AtlasFrames.TableSize, size, size, false,
                                             false);
            SpriteBatch batch = batches[atlas];
            batch.Set2D(true);
            for (int table = 0; table < TableNames.Length; ++table)
            {
                int[] rects = Table(table);
                for (int index = 0; index < AtlasFrames.TableSize; ++index)
                {
                    int x = rects[4 * index], y = rects[4 * index + 1];
                    int width = rects[4 * index + 2], height = rects[4 * index + 3];
                    if (width == 0 || height == 0)
                        continue;
                    float left = Cell * (cell % columns) + 0.5f * Cell, top = Cell * (cell / columns) + 0.5f * Cell;
                    Assert.IsTrue(top < Screen.height, "the grid fits the screen");
                    int sprite = batch.AddSprite(left + 0.5f - 0.5f * Screen.width, 0.5f * Screen.height - top - 0.5f, 0f,
                                                 new FFrame(x, y, width, height));
                    Assert.IsTrue(sprite >= 0, "the batch holds every rectangle");
                    batch.SetSize(sprite, SpriteSize, SpriteSize);
                    // New sprites are drawn at half brightness; white shows the atlas as it is.
                    batch.SetVertexColorsDefault(sprite, new Color(1f, 1f, 1f, 1f), true);
                    Debug.Log("Atlas sprite " + AtlasMaterials[atlas] + " " + TableNames[table] + " " + index + " at " +
                              (int)left + " " + (int)top);
                    ++cell;
                }
            }
            batch.RebuildMesh();
        }
        Debug.Log("Atlas sprites drawn from frame " + Time.frameCount);
        for (int frame = 0; frame < ShownFrames; ++frame)
            yield return 0;
        foreach (SpriteBatch batch in batches)
            batch.Destroy();
        Object.Destroy(viewObject);
    }
}
