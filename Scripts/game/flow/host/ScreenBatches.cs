using VemtaEngine;

// What both screens do with the sprite batches they build: each batch's mesh object named and set
// at its depth, and the screen's named objects kept through level loads, so that a level loaded
// while the screen is shown does not take the screen's drawing with it.
public static class ScreenBatches
{
    public static void Place(SpriteBatch batch, Vector3 depth, string objectName, string scratchName)
    {
        batch.meshObject.name = objectName;
        batch.meshObject.transform.position += depth;
        batch.scratchObject.name = scratchName;
    }

    public static void KeepThroughLoads(string[] keptNames)
    {
        foreach (Object found in Object.FindObjectsOfType(typeof(GameObject)))
        {
            if (System.Array.IndexOf(keptNames, found.name) >= 0)
                Object.DontDestroyOnLoad(found);
        }
    }

    // What KeepThroughLoads kept, left behind by the screen's own destruction of its batches.
    public static void DestroyKept(string[] keptNames)
    {
        foreach (Object found in Object.FindObjectsOfType(typeof(GameObject)))
        {
            if (System.Array.IndexOf(keptNames, found.name) >= 0)
                Object.Destroy(found);
        }
    }
}
