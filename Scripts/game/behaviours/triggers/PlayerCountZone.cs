using System.Collections.Generic;
using VemtaEngine;

// Counts the players inside its volume by their instance ids; a player who enters twice without
// leaving counts twice.
public class PlayerCountZone : MonoBehaviour
{
    public List<int> inside;
    public MatchClient matchClient;

    void Awake()
    {
        matchClient = PlayerTouch.FindMatchClient(matchClient);
        inside = new List<int>(4);
    }

    void Start()
    {
        matchClient.Track(gameObject);
    }

    void OnDestroy()
    {
        if (matchClient != null)
            matchClient.Untrack(gameObject);
    }

    public int Count
    {
        get { return inside != null ? inside.Count : 0; }
    }

    void OnTriggerEnter(Collider other)
    {
        if (other.tag != GameNames.Tags.Player)
            return;
        int id = other.gameObject.GetInstanceID();
        inside.Add(id);
        Debug.Log(GameNames.Logs.ZoneEnteredPrefix + id);
    }

    void OnTriggerExit(Collider other)
    {
        if (other.tag != GameNames.Tags.Player)
            return;
        int id = other.gameObject.GetInstanceID();
        if (inside.Remove(id))
            Debug.Log(GameNames.Logs.ZoneLeftPrefix + id);
    }

    // Takes the player's id, or the player itself as the match hub sends it when a player leaves
    // the match.
    public void RemovePlayer(object player)
    {
        int id;
        if (player is int)
            id = (int)player;
        else if (player is GameObject)
            id = ((GameObject)player).GetInstanceID();
        else
            return;
        if (inside != null && inside.Remove(id))
            Debug.Log(GameNames.Logs.ZoneRemovedPrefix + id);
    }
}
