using VemtaEngine;

// Marks this process as a dedicated server for the master server, and says so on screen.
public class DedicatedServerFlag : MonoBehaviour
{
    void Awake()
    {
        MasterServer.dedicatedServer = true;
    }

    void OnGUI()
    {
        if (Network.isServer)
            GUI.Label(new Rect(20, Screen.height - 50, 200, 20), GameNames.Texts.ExampleDedicatedServer);
    }

    public static void Main()
    {
    }
}
