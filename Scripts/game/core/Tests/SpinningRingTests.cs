using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The ring: five sprites with five satellites each under one entity, spun and pulsed every frame,
// one satellite fewer every 60 frames.
public class SpinningRingTests
{
    static readonly FFrame Square = new FFrame(0, 0, 2, 2);

    [Test]
    public IEnumerator TheRingSpinsPulsesAndLosesASatelliteEverySixtyFrames()
    {
        foreach (bool room in new bool[] { true, false })
        {
            string name = room ? "with sprites: " : "in a full batch: ";
            SpriteBatch batch = SpriteBatchTests.NewBatch(room ? 40 : 2, false, true);
            if (!room)
            {
                batch.AddSprite(0f, 0f, 0f, Square);
                batch.AddSprite(0f, 0f, 0f, Square);
            }
            EntityManager manager = new EntityManager(2, null, 0);
            SpinningRingBehaviour ring = new SpinningRingBehaviour(new Vector3(50f, 0f, 0f), 20f, 1f, Square, manager, batch);
            int e = ring.GetEntityIndex();
            Assert.AreEqual(1, manager.liveCount, name + "the entity exists");
            Assert.AreEqual(room ? 31 : 2, batch.count, name + "a root, five ring sprites and 25 satellites");

            int removals = 0;
            for (int frame = 0; frame < 61; ++frame)
            {
                yield return null;
                int f = Time.frameCount;
                if (f % 60 == 0)
                    ++removals;
                manager.Update();
                batch.RebuildMesh();
                Assert.AreEqual(new Vector3(0f, 0f, f % 360), manager.entities[e].rotation, 1e-4f, name + "turned by the frame");
                if (room)
                {
                    float pulse = 1f + 0.5f * Mathf.Sin((f % 360) * (float)(System.Math.PI / 180.0));
                    Assert.AreEqual(pulse, manager.entities[e].visual.scale, 1e-5f, name + "pulsed by the frame");
                }
            }
            Assert.AreEqual(1, removals, name + "one frame of the 61 is a multiple of 60");
            Assert.AreEqual(room ? 30 : 2, batch.count, name + "one satellite went");
            if (room)
            {
                FSprite first = batch.sprites[batch.sprites[manager.entities[e].visual.sprites[0].spriteIndex].children[0]];
                Assert.AreEqual(new Color(1f, 0f, 0f, 1f), first.color, name + "the first ring sprite's colour");
            }
            manager.Dispose();
            batch.Destroy();
        }
    }

    // Room for one ring sprite but not for the entity's root: the sprite stands in for the root,
    // follows the entity and goes with it instead of staying in the batch for good.
    [Test]
    public void ARingSpriteWithoutRoomForItsRootGoesWithTheEntity()
    {
        SpriteBatch batch = SpriteBatchTests.NewBatch(3, false, true);
        batch.AddSprite(0f, 0f, 0f, Square);
        batch.AddSprite(0f, 0f, 0f, Square);
        EntityManager manager = new EntityManager(2, null, 0);
        SpinningRingBehaviour ring = new SpinningRingBehaviour(new Vector3(50f, 0f, 0f), 20f, 1f, Square, manager, batch);
        int e = ring.GetEntityIndex();
        Assert.AreEqual(3, batch.count, "the one ring sprite that fits");
        Assert.AreEqual(1, manager.entities[e].visual.spriteCount, "linked to the entity");
        manager.SetPosition(e, new Vector3(60f, 5f, 0f));
        manager.Update();
        Assert.AreEqual(new Vector3(60f, 5f, 0f), batch.sprites[manager.entities[e].visual.sprites[0].spriteIndex].position,
                        1e-5f, "it follows the entity");
        manager.DestroyEntity(e);
        Assert.AreEqual(2, batch.count, "it goes with the entity");
        manager.Dispose();
        batch.Destroy();
    }
}
