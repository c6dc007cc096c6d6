using System;
using VemtaEngine;
using VemtaTesting;

// Arbitrary editing sequences on arbitrary texts and indices raise nothing (the inputs are what the
// text editor's fuzz target feeds it, from fixed seeds).
public class TextEditorRobustnessTests
{
    [Test]
    public static void SeededSequencesRaiseNothing()
    {
        System.Random random = new System.Random(26);
        byte[] data = new byte[96];
        for (int run = 0; run < 3000; run++)
        {
            random.NextBytes(data);
            try
            {
                TextEditorFuzz.Run(data);
            }
            catch (Exception e)
            {
                Assert.Fail("input " + BitConverter.ToString(data) + " raised " + e);
            }
        }
        GUIUtility.systemCopyBuffer = "";
        LogCapture.Take(LogType.Log, "is not implemented", LogCapture.Count(LogType.Log, "is not implemented"));
    }
}
