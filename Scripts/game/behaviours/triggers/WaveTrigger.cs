using VemtaEngine;

// A spot that starts the level's waves when a player first walks into it, with a bonus for that
// player.
public class WaveTrigger : MonoBehaviour
{
    public GameObject waveObject;
    public GameObject shownA;
    public GameObject shownB;
    public GameObject effect;
    public WaveSequence waveSequence;
    public EndlessWaves endlessWaves;
    public MatchClient matchClient;
    public int amount = 100;
    public bool used;

    void Start()
    {
        matchClient = PlayerTouch.FindMatchClient(matchClient);
        if (waveObject != null)
        {
            waveSequence = waveObject.GetComponent<WaveSequence>();
            endlessWaves = waveObject.GetComponent<EndlessWaves>();
        }
        if (waveSequence == null && endlessWaves == null)
            Debug.LogError(GameNames.Logs.WaveTriggerWithoutRunner + name);
    }

    void OnTriggerEnter(Collider other)
    {
        if (used || !PlayerTouch.IsPlayer(other))
            return;
        // Set first: two players in one step must start the waves once.
        used = true;
        GameObject player = other.gameObject;
        if (waveSequence != null)
            waveSequence.StartRun();
        else if (endlessWaves != null)
            endlessWaves.StartRun();
        BonusCounter bonus = PlayerTouch.Find<BonusCounter>(other);
        if (bonus != null)
        {
            bonus.Add(amount);
            player = bonus.gameObject;
        }
        matchClient.RecordPlayerEvent(2, player);
        if (effect != null)
            Instantiate(effect, transform.position + Vector3.up, transform.rotation);
        if (amount > 0)
        {
            GameObject bonusEffect = Resources.Load(GameNames.Prefabs.BonusEffect) as GameObject;
            if (bonusEffect != null)
                Instantiate(bonusEffect, transform.position, transform.rotation);
        }
        if (shownA != null)
            shownA.SetActiveRecursively(false);
        if (shownB != null)
            shownB.SetActiveRecursively(false);
        SendMessage(GameNames.Messages.Drop, SendMessageOptions.DontRequireReceiver);
        EventBus.Post(1, GameNames.Events.WavesTriggered, 0, 0f, Vector3.zero, 0f);
        AudioClip clip = Resources.Load(GameNames.Sounds.WaveStart) as AudioClip;
        if (clip != null)
            SoundChannels.PlayPooled(clip);
        Destroy(gameObject);
    }
}
