using System.Collections.Generic;
using VemtaEngine;

// Listens on the match's event key and recognises one event name, to which nothing is tied yet.
public class MatchEventListener : MonoBehaviour, IEventListener
{
    const int MatchEventKey = 5;

    static Dictionary<string, int> nameTable;

    public MatchClient matchClient;

    void Start()
    {
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        EventBus.Subscribe(this, MatchEventKey);
    }

    void OnDestroy()
    {
        EventBus.Unsubscribe(this);
    }

    public void OnEvent(int eventIndex)
    {
        if (EventBus.events == null || eventIndex < 0 || eventIndex >= EventBus.events.Length)
            return;
        CEvent record = EventBus.events[eventIndex];
        string name = record.name;
        if (name == null)
            return;
        if (nameTable == null)
            nameTable = new Dictionary<string, int> { { GameNames.Events.MatchListened, 0 } };
        int recognised;
        nameTable.TryGetValue(name, out recognised);
    }
}
