using VemtaEngine;

// Tells the match flow that the loaded level is ready, once, when the level starts.
public class LevelReadyPoster : MonoBehaviour
{
    public const int FlowEventKey = MatchState.FlowEventKey;

    void Start()
    {
        EventBus.Send(FlowEventKey, GameNames.Events.LevelReadyEvent);
    }
}
