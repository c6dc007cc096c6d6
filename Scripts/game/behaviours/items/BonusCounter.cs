using VemtaEngine;

// Credits bonus amounts to the character's player and flashes the character yellow.
public class BonusCounter : MonoBehaviour
{
    public MatchClient matchClient;

    void Start()
    {
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
    }

    public void Add(int amount)
    {
        if (matchClient != null)
            matchClient.AddToSlot(gameObject, amount);
        SendMessage(GameNames.Messages.FlashTowards, Color.yellow, SendMessageOptions.DontRequireReceiver);
    }
}
