// Declarations another share of the game defines; removed when both land.
using VemtaEngine;

public class LobbyDisplay : MonoBehaviour
{
    public bool showing;
}

public class LevelSetup : MonoBehaviour
{
    public void Prepare()
    {
    }
}

public class AvatarTally : MonoBehaviour
{
    public int tally;
}

public class LevelReadyPoster : MonoBehaviour
{
    void Start()
    {
        EventBus.Send(4, GameNames.Events.LevelReadyEvent);
    }
}
