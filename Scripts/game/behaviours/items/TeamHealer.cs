using VemtaEngine;

// An item action: every player of the match back to full hit points at once.
public class TeamHealer : MonoBehaviour, IItemAction
{
    public MatchClient matchClient;
    public AudioSource audioSource;
    public AudioClip healClip;

    void Awake()
    {
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        audioSource = gameObject.AddComponent<AudioSource>();
        GameAssert.Check(audioSource != null);
        healClip = Resources.Load(GameNames.Sounds.Heal) as AudioClip;
    }

    public virtual void Activate()
    {
        Debug.Log(GameNames.Logs.TeamHealed);
        int players = matchClient != null ? matchClient.PlayerCount() : 0;
        for (int i = 0; i < players; i++)
        {
            GameObject player = matchClient.GetPlayerAt(i);
            Health health = player != null ? player.GetComponent<Health>() : null;
            if (health != null)
                health.FillUp();
        }
        if (audioSource != null && healClip != null)
            audioSource.PlayOneShot(healClip);
    }
}
