using System.Collections;
using System.Collections.Generic;
using VemtaEngine;

// Stands where a player was knocked out. Living team-mates standing on it charge it (faster with
// more of them); empty, it drains. A full charge spawns a reward, throws a short blast that pushes
// everything near away, and brings the player back once the blast has played.
public class RevivePad : MonoBehaviour
{
    const int PlayerCapacity = 4;
    const float LongestStep = 0.1f;
    const float ChargeEpsilon = 0.000001f;
    const float IndicatorThreshold = 0.001f;
    const float IndicatorAlphaLead = 0.6f;
    const float SecondRingLag = 0.3f;
    const float BlastReach = 2f;
    const float BlastPush = 28f;
    const float PausePoll = 0.1f;
    const float DefaultChargeTime = 4f;
    const float DefaultBlastDuration = 0.7f;

    public GameObject player;
    public MatchClient matchClient;
    public List<GameObject> playersInside;
    public Dictionary<GameObject, WeaponBase> weaponsInside;
    public GameObject indicator;
    public GameObject blastRing;
    public GameObject blastRing2;
    public AudioSource hum;
    public GameObject[] rewardPrefabs;
    public AudioSource extraAudio;
    public float chargeTime = DefaultChargeTime;
    public float charge;
    public int direction = 1;
    public float spinRate = 0.5f;
    public int slotIndex;
    public float blastTimer;
    public float blastDuration = DefaultBlastDuration;
    public bool done;
    public bool blasting;

    void Awake()
    {
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        // Both times divide: a prefab holding zero or a non-finite value would fill the pad with NaN.
        chargeTime = Checked(chargeTime, DefaultChargeTime, "chargeTime");
        blastDuration = Checked(blastDuration, DefaultBlastDuration, "blastDuration");
        hum = gameObject.AddComponent<AudioSource>();
        hum.clip = Resources.Load(GameNames.Sounds.ReviveHum) as AudioClip;
        hum.loop = true;
        playersInside = new List<GameObject>(PlayerCapacity);
        weaponsInside = new Dictionary<GameObject, WeaponBase>(PlayerCapacity);
        Reset();
        Deactivate(blastRing);
        Deactivate(blastRing2);
        extraAudio = gameObject.AddComponent<AudioSource>();
        extraAudio.playOnAwake = false;
    }

    float Checked(float value, float fallback, string field)
    {
        if (value > 0f && !float.IsInfinity(value))
            return value;
        Debug.LogError(GameNames.Logs.RevivePadBadField + field + " = " + value);
        return fallback;
    }

    // Runs after the code that placed the pad has set the player, the rewards and the slot.
    void Start()
    {
        Announce();
    }

    public void SetPlayer(GameObject knockedOut) { player = knockedOut; }
    public void SetRewardPrefabs(GameObject[] rewards) { rewardPrefabs = rewards; }
    public void SetSlotIndex(int slot) { slotIndex = slot; }

    public void Announce()
    {
        matchClient.Track(gameObject);
        SendMessage(GameNames.Messages.OnPadNotifier, NotifierFor(slotIndex), SendMessageOptions.DontRequireReceiver);
        SendMessage(GameNames.Messages.OnPadAppear, SendMessageOptions.DontRequireReceiver);
    }

    public static NotifierType NotifierFor(int slot)
    {
        switch (slot)
        {
            case 1: return (NotifierType)4;
            case 2: return (NotifierType)2;
            case 3: return (NotifierType)5;
            default: return (NotifierType)3;
        }
    }

    void OnTriggerEnter(Collider other)
    {
        if (other == null)
            return;
        GameObject entering = other.gameObject;
        if (entering.tag != GameNames.Tags.Player || !entering.active)
            return;
        Health health = entering.GetComponent<Health>();
        if (health == null || !health.IsAlive() || playersInside.Contains(entering))
            return;
        WeaponBase weapon = entering.GetComponent<WeaponBase>();
        GameAssert.Check(weapon != null);
        playersInside.Add(entering);
        weaponsInside[entering] = weapon;
    }

    void OnTriggerExit(Collider other)
    {
        if (other != null && other.gameObject.tag == GameNames.Tags.Player)
            RemovePlayer(other.gameObject);
    }

    // The receiver of the match client's player-gone message.
    public void RemovePlayer(GameObject gone)
    {
        if (gone == null || !playersInside.Remove(gone))
            return;
        weaponsInside.Remove(gone);
    }

    public void Reset()
    {
        charge = 0f;
        done = false;
        if (playersInside != null)
            playersInside.Clear();
        if (weaponsInside != null)
            weaponsInside.Clear();
        Deactivate(indicator);
        Deactivate(blastRing);
        Deactivate(blastRing2);
        if (hum != null)
        {
            hum.Stop();
            hum.volume = 0f;
        }
    }

    void Update()
    {
        Step(Time.deltaTime);
    }

    // One frame of the pad with the given frame time.
    public void Step(float frameTime)
    {
        GameAssert.Check(playersInside.Count == weaponsInside.Count);
        if (!matchClient.IsRunning())
        {
            hum.volume = 0f;
            return;
        }
        // A frame counts at most LongestStep; a non-finite frame time counts nothing.
        float step = frameTime > 0f ? Mathf.Min(frameTime, LongestStep) : 0f;
        if (blasting)
            AnimateBlast(step);
        hum.volume = charge / chargeTime;
        float old = charge;
        charge += step * playersInside.Count;
        if (charge < 0f)
        {
            charge = 0f;
            hum.Stop();
        }
        if (old + ChargeEpsilon < charge)
            direction = 1;
        else
        {
            charge -= step;
            direction = -1;
        }
        TurnIndicator();
        if (!hum.isPlaying)
            hum.Play();
        if (!done && charge > chargeTime)
            Complete();
    }

    void AnimateBlast(float step)
    {
        if (blastRing != null)
        {
            float s = 2f * blastTimer / blastDuration;
            Transform ring = blastRing.transform;
            ring.localScale = new Vector3(s, ring.localScale.y, s);
            if (blastTimer > 0.5f * blastDuration)
                SetColour(blastRing, new Color(1f, 1f, 1f, 1f - blastTimer / blastDuration));
        }
        blastTimer += step;
        if (blastTimer > SecondRingLag && blastRing2 != null)
        {
            float t = blastTimer - SecondRingLag;
            float s = 2f * t / blastDuration;
            float height = blastRing != null ? blastRing.transform.localScale.y : blastRing2.transform.localScale.y;
            blastRing2.transform.localScale = new Vector3(s, height, s);
            blastRing2.SetActiveRecursively(true);
            if (t > 0.5f * blastDuration)
            {
                Color colour = ColourOf(blastRing2);
                colour.a = 1f - t / blastDuration;
                SetColour(blastRing2, colour);
            }
        }
    }

    void TurnIndicator()
    {
        if (indicator == null)
            return;
        if (charge < IndicatorThreshold || done)
        {
            Deactivate(indicator);
            return;
        }
        indicator.SetActiveRecursively(true);
        indicator.transform.Rotate(0f, direction * charge * spinRate, 0f);
        SetColour(indicator, new Color(1f, 1f, 1f, (charge + IndicatorAlphaLead) / chargeTime));
    }

    void Complete()
    {
        SpawnReward();
        Blast();
        matchClient.Untrack(gameObject);
        StartCoroutine(Respawn(blastDuration));
    }

    void SpawnReward()
    {
        if (extraAudio == null || rewardPrefabs == null || rewardPrefabs.Length == 0)
            return;
        GameObject reward = rewardPrefabs[Random.Range(0, rewardPrefabs.Length)];
        if (reward != null)
            Instantiate(reward, transform.position, transform.rotation);
    }

    void Blast()
    {
        if (blastRing != null)
            blastRing.SetActiveRecursively(true);
        blasting = true;
        int layers = (1 << GameNames.Layers.Enemies) | (1 << GameNames.Layers.ReviveBlast);
        Collider own = GetComponent<Collider>();
        Vector3 centre = transform.position;
        foreach (Collider near in Physics.OverlapSphere(centre, BlastReach, layers))
        {
            if (near == null || near == own || !near.gameObject.active)
                continue;
            Vector3 d = near.transform.position - centre;
            // A collider reaching in from past the blast's reach is left where it is, never pulled in.
            float push = Mathf.Max(0f, (BlastReach - d.magnitude) / BlastReach * BlastPush);
            near.gameObject.SendMessage(GameNames.Messages.Knock, d.normalized * push, SendMessageOptions.DontRequireReceiver);
        }
    }

    // Marks the pad done at once, lets the blast play, waits out a pause, then brings the player
    // back and removes the pad.
    public IEnumerator Respawn(float delay)
    {
        done = true;
        yield return new WaitForSeconds(delay);
        while (!matchClient.IsRunning())
            yield return new WaitForSeconds(PausePoll);
        Deactivate(blastRing);
        blastTimer = 0f;
        Object effect = Resources.Load(GameNames.Prefabs.ReviveEffect);
        if (effect != null)
            Instantiate(effect, transform.position, transform.rotation);
        if (player != null)
        {
            player.SetActiveRecursively(true);
            Health health = player.GetComponent<Health>();
            if (health != null)
                health.Revive();
            matchClient.NotifyObject(player);
        }
        Reset();
        SendMessage(GameNames.Messages.OnPadGone, SendMessageOptions.DontRequireReceiver);
        Destroy(gameObject);
    }

    static void Deactivate(GameObject shown)
    {
        if (shown != null)
            shown.SetActiveRecursively(false);
    }

    static Renderer RendererOf(GameObject shown)
    {
        return shown.renderer != null ? shown.renderer : shown.GetComponentInChildren<Renderer>();
    }

    static Color ColourOf(GameObject shown)
    {
        Renderer r = RendererOf(shown);
        return r != null && r.material != null ? r.material.color : Color.white;
    }

    static void SetColour(GameObject shown, Color colour)
    {
        Renderer r = RendererOf(shown);
        if (r != null && r.material != null)
            r.material.color = colour;
    }
}
