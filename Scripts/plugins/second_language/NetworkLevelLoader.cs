using System.Collections;
using VemtaEngine;

// Loads a level on every connected peer at once. Only the server chooses, and only among the listed
// levels: a level change a client asks for, or one naming a level not listed, is refused.
public class NetworkLevelLoader : MonoBehaviour
{
    const int kLevelGroup = 1;
    const int kGameplayGroup = 0;
    const string kServerPeer = "0";
    const string kLocalCall = "-1";

    public string[] supportedNetworkLevels = new string[0];
    public string disconnectedLevel = GameNames.Scenes.Disconnected;
    public bool showGUI = true;

    int lastLevelPrefix;

    void Awake()
    {
        DontDestroyOnLoad(this);
        NetworkView view = networkView;
        if (view != null)
            view.group = kLevelGroup;
        // Placed in the disconnected level itself, loading it again would only start over.
        if (Application.loadedLevelName != disconnectedLevel)
            Application.LoadLevel(disconnectedLevel);
    }

    void OnGUI()
    {
        if (!showGUI || !Network.isServer)
            return;
        // A strip along the bottom of the screen, one button per level.
        int count = supportedNetworkLevels.Length;
        float width = count > 0 ? (float)Screen.width / count : 0;
        for (int i = 0; i < count; ++i)
        {
            if (GUI.Button(new Rect(i * width, Screen.height - 30, width, 30), supportedNetworkLevels[i]))
                LoadForEveryone(supportedNetworkLevels[i]);
        }
    }

    // The server's level change: every peer, and every peer that joins later, loads the level.
    public void LoadForEveryone(string level)
    {
        if (!Network.isServer || !IsListed(level))
            return;
        Network.RemoveRPCsInGroup(kGameplayGroup);
        Network.RemoveRPCsInGroup(kLevelGroup);
        networkView.RPC(GameNames.Rpc.LoadNetworkLevel, RemoteCallTarget.AllBuffered, level, lastLevelPrefix + 1);
    }

    public bool IsListed(string level)
    {
        if (level == null)
            return false;
        foreach (string listed in supportedNetworkLevels)
        {
            if (listed == level)
                return true;
        }
        return false;
    }

    // The server is peer 0 (and its own calls come from no peer); a level change from anyone else,
    // or naming a level not listed, is not taken.
    public bool AcceptsLevelChange(string sender, string level)
    {
        return (sender == kServerPeer || sender == kLocalCall) && IsListed(level);
    }

    [RPC]
    void LoadNetworkLevel(string level, int levelPrefix, NetworkMessageInfo info)
    {
        if (!AcceptsLevelChange(info.sender.ToString(), level))
        {
            Debug.LogWarning(GameNames.Logs.ExampleLevelRefused + info.sender + ": " + PeerPosition.Shorten(level));
            return;
        }
        StartCoroutine(LoadLevel(level, levelPrefix));
    }

    IEnumerator LoadLevel(string level, int levelPrefix)
    {
        Debug.Log(GameNames.Logs.ExampleLevelLoading + level + " " + levelPrefix);
        lastLevelPrefix = levelPrefix;
        Network.SetSendingEnabled(kGameplayGroup, false);
        Network.isMessageQueueRunning = false;
        Network.SetLevelPrefix(levelPrefix);
        Application.LoadLevel(level);
        yield return null;
        yield return null;
        Network.isMessageQueueRunning = true;
        Network.SetSendingEnabled(kGameplayGroup, true);
        foreach (Object found in FindObjectsOfType(typeof(GameObject)))
            ((GameObject)found).SendMessage(GameNames.Messages.NetworkLoadLevel, SendMessageOptions.DontRequireReceiver);
    }

    public void LoadDisconnectedLevel()
    {
        Application.LoadLevel(disconnectedLevel);
    }

    public static void Main()
    {
    }
}
