using VemtaEngine;

// The level's lobby: shown while the players take their seats.
public class LobbyDisplay : MonoBehaviour
{
    public bool showing;
}
