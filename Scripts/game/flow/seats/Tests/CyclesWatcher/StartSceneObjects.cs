using VemtaEngine;

// The objects of the game's start scene, made by a script: the game data played with tests has
// the test runner in that scene's place. The scene camera holds the root behaviour and the menu's
// return target; the second kept object stands alone. The root starts the game in the next frame.
public static class StartSceneObjects
{
    const int ClearSolidColour = 2;

    public static GameRoot Build()
    {
        GameObject sceneCamera = new GameObject(GameNames.Objects.SceneCamera);
        sceneCamera.transform.position = new Vector3(0f, 14f, -14f);
        sceneCamera.transform.rotation = Quaternion.Euler(45f, 0f, 0f);
        Camera camera = (Camera)sceneCamera.AddComponent(typeof(Camera));
        camera.clearFlags = ClearSolidColour;
        camera.nearClipPlane = 0.3f;
        camera.farClipPlane = 200f;
        GameObject rootObject = new GameObject(GameNames.Objects.Root);
        rootObject.transform.parent = sceneCamera.transform;
        GameObject menuReturn = new GameObject(GameNames.Objects.ReturnToMenuTarget);
        menuReturn.transform.parent = sceneCamera.transform;
        menuReturn.AddComponent(typeof(MenuReturnPoint));
        new GameObject(GameNames.Objects.KeptSecond);
        return (GameRoot)rootObject.AddComponent(typeof(GameRoot));
    }

    // Keeps the test runner (and the test it plays) alive across the game's scene loads, for as
    // many frames as the test needs.
    public static void KeepRunner(int frameLimit)
    {
        GameObject runner = GameObject.Find("TestRunner");
        Object.DontDestroyOnLoad(runner);
        ((VemtaTesting.TestRunner)runner.GetComponent(typeof(VemtaTesting.TestRunner))).frameLimit = frameLimit;
    }
}
