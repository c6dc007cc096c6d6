using VemtaEngine;

// The match screen's drawing layers: a back batch, a front batch over it and a text layer over
// both, each with the entities that draw with it. Their objects outlive the level loads that
// happen while the screen is current, and go when the screen is left.
public partial class MatchController
{
    const int EngineLayer = 8;
    const int BatchCapacity = 250;
    const int AtlasSize = 1024;
    const int EntityCapacity = 500;
    const int TextCapacity = 500;
    // The larger z lies further from the camera: back, then front, then text.
    static readonly Vector3 BackDepth = new Vector3(0f, 0f, 4500f);
    static readonly Vector3 FrontDepth = new Vector3(0f, 0f, 4460f);
    static readonly Vector3 TextDepth = new Vector3(0f, 0f, 4445f);
    // Named apart from every other batch's objects, so that keeping and destroying them by name
    // never reaches a batch the match does not own.
    static readonly string[] KeptObjects =
    {
        GameNames.Objects.MatchBackBatch, GameNames.Objects.MatchFrontBatch, GameNames.Objects.MatchTextBatch,
        GameNames.Objects.MatchBatchScratch,
    };

    public void BuildLayers()
    {
        string back = ScreenHost.LowDetail ? GameNames.Materials.MatchBackSpritesLow : GameNames.Materials.MatchBackSprites;
        backSprites = new SpriteBatch(back, camera, EngineLayer, BatchCapacity, AtlasSize, AtlasSize, false, true);
        Place(backSprites, BackDepth, GameNames.Objects.MatchBackBatch);
        entities = new EntityManager(EntityCapacity, camera, EngineLayer);
        string front = ScreenHost.LowDetail ? GameNames.Materials.MatchFrontSpritesLow : GameNames.Materials.MatchFrontSprites;
        frontSprites = new SpriteBatch(front, camera, EngineLayer, BatchCapacity, AtlasSize, AtlasSize, false, true);
        Place(frontSprites, FrontDepth, GameNames.Objects.MatchFrontBatch);
        frontEntities = new EntityManager(EntityCapacity, camera, EngineLayer);
        textLayer = new SpriteLayer(GameNames.Fonts.Match, TextCapacity, camera, EngineLayer, false);
        Place(textLayer.batch, TextDepth, GameNames.Objects.MatchTextBatch);
        ScreenBatches.KeepThroughLoads(KeptObjects);
    }

    static void Place(SpriteBatch batch, Vector3 depth, string objectName)
    {
        ScreenBatches.Place(batch, depth, objectName, GameNames.Objects.MatchBatchScratch);
    }

    public void DestroyLayers()
    {
        frontSprites.Destroy();
        frontEntities.DestroyAll();
        frontEntities.Dispose();
        textLayer.Clear();
        textLayer.Destroy();
        backSprites.RemoveAll();
        backSprites.Destroy();
        entities.DestroyAll();
        entities.Dispose();
        ScreenBatches.DestroyKept(KeptObjects);
        // The next match's batch hands its slots out afresh: an index kept from this one would
        // reach a stranger's sprite.
        overlaySprite = -1;
    }
}
