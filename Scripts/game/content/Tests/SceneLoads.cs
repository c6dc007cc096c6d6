using System.Collections;
using VemtaEngine;

// A scene of the game data loaded by its name for a test, and given frames to start. The test
// runner lives in the first scene, which the load would otherwise end.
static class SceneLoads
{
    const string RunnerObject = "TestRunner";

    public static IEnumerator Load(string scene, int frames)
    {
        Object.DontDestroyOnLoad(GameObject.Find(RunnerObject));
        Application.LoadLevel(scene);
        for (int frame = 0; frame < frames; ++frame)
            yield return 0;
    }
}
