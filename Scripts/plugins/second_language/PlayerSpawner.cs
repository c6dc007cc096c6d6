using VemtaEngine;

// Puts this peer's player into a level once everyone has loaded it, and removes a departed
// player's objects and calls.
public class PlayerSpawner : MonoBehaviour
{
    public Transform playerPrefab;

    void OnNetworkLoadedLevel()
    {
        if (playerPrefab == null)
            return;
        Network.Instantiate(playerPrefab, transform.position, transform.rotation, 0);
    }

    void OnPlayerDisconnected(NetworkPlayer player)
    {
        Debug.Log(GameNames.Logs.ExamplePlayerLeft + player);
        Network.RemoveRPCs(player, 0);
        Network.DestroyPlayerObjects(player);
    }

    public static void Main()
    {
    }
}
