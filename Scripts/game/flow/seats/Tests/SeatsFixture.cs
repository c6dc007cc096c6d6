using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// A match controller with the pieces the seats draw into: a back batch for the ring's icons, a
// text layer for seat labels and a table at the world origin. The caller destroys them with Done.
class SeatsFixture
{
    public const string SpriteMaterial = "tests/sprites";
    public const string Font = "tests/font";
    public const string Clip = "tests/clip 2.5 s";
    public const string Camera = "Match Camera";

    public MatchController controller;
    public NotifierTable table;

    public SeatsFixture()
    {
        // The fixture screen's long side is 1024 pixels: one layout unit per pixel.
        ScreenHost.PixelScale = 1f;
        ScreenHost.LayoutScale = 1f;
        controller = new MatchController(null, null);
        controller.backSprites = new SpriteBatch(SpriteMaterial, null, 0, 256, 128, 64, false, true);
        controller.textLayer = new SpriteLayer(Font, 64, null, 0, false);
        table = Fixture.Create("Table").AddComponent(typeof(NotifierTable)) as NotifierTable;
        controller.notifierTable = table;
    }

    public void Done()
    {
        controller.backSprites.Destroy();
        controller.textLayer.Destroy();
    }

    // The sprite's turn about the screen normal, in degrees from -180 to 180.
    public static float TurnOf(SpriteBatch batch, int sprite)
    {
        float z = batch.is2D ? batch.sprites[sprite].angle : batch.sprites[sprite].rotation.eulerAngles.z;
        z %= 360f;
        return z > 180f ? z - 360f : z <= -180f ? z + 360f : z;
    }

    public int LiveSprites(SpriteBatch batch)
    {
        return batch.capacity - batch.freeCount;
    }
}

// Stands in for a character: records the messages a seat sends it, in order, as "name value".
public class SeatAvatarRecorder : MonoBehaviour
{
    public static readonly List<string> received = new List<string>();

    void TuneCount(int value) { received.Add("TuneCount " + value); }
    void TuneAmount(float value) { received.Add("TuneAmount " + value); }
    void TuneFlag(bool value) { received.Add("TuneFlag " + value); }
    void TuneSpread(float value) { received.Add("TuneSpread " + value); }
    void TuneReach(float value) { received.Add("TuneReach " + value); }
    void OnLevelChanged(int value) { received.Add("OnLevelChanged " + value); }
    void ApplyCounters(int[] value) { received.Add("ApplyCounters " + value.Length); }
    void PerformSpecial() { received.Add("PerformSpecial"); }
}
