using System.Collections;
using VemtaEngine;

// The hit points of a player character: damage and healing through the damage message, sounds and
// flashes, the bar above the character, and going down (at once in single play; knocked out onto
// a revive pad in co-operative play, where revivePadPrefab is set).
public class Health : MonoBehaviour
{
    static readonly Color HurtTint = new Color(1f, 0.3f, 0.3f, 0.9f);
    static readonly Color HealTint = new Color(1f, 0.9215686f, 0.01568628f, 1f);
    const float VanishLead = 0.4f;

    public GameObject barObject;
    public HeadingFollower motor;
    public WeaponBase weapon;
    public MatchClient matchClient;
    public GameObject model;
    public RendererFlash flash;
    public GameObject[] deathEffects;
    public AudioClip[] deathSounds;
    public AudioClip[] hurtSounds;
    public GameObject[] reviveRewards;
    public AudioSource voiceSource;
    public AudioSource hurtSource;
    public AudioClip[] lowHealthSounds;
    public HealthBar bar;
    public GameObject revivePadPrefab;
    public GameObject revivePad;
    public const int DefaultMaxHealth = 100;
    public int maxHealth = DefaultMaxHealth;
    public int reviveHealth = 100;
    public int baseMaxHealth = 100;
    public int health;
    public bool alive = true;
    public int lowHealth;
    public int slotIndex;
    public bool invulnerable;
    // A reset asked for before Start waits for it: Start takes the prefab's maximum as the base
    // that the reset scales.
    bool started;
    bool resetPending;

    void Start()
    {
        CheckMaximum();
        baseMaxHealth = maxHealth;
        health = maxHealth;
        lowHealth = Mathf.CeilToInt(maxHealth * 0.25f);
        reviveHealth = (int)(maxHealth * 0.5f);
        motor = GetComponent<HeadingFollower>();
        weapon = GetComponent<WeaponBase>();
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        if (barObject != null)
            bar = barObject.GetComponent<HealthBar>();
        UpdateBar();
        voiceSource = gameObject.AddComponent<AudioSource>();
        voiceSource.playOnAwake = false;
        hurtSource = gameObject.AddComponent<AudioSource>();
        hurtSource.playOnAwake = false;
        PrepareAnimations();
        flash = GetComponent<RendererFlash>();
        started = true;
        if (resetPending)
            ResetForPlayers();
    }

    // A maximum below 1 from the prefab would make a character no blow can hurt and no enemy hunts:
    // it keeps the default. Also asked by an enemy's controller, which copies the maximum and may
    // wake first.
    public void CheckMaximum()
    {
        if (!started)
            maxHealth = SceneRules.HealthMaxHealth.Checked(maxHealth, DefaultMaxHealth);
    }

    void PrepareAnimations()
    {
        Animation animation = model != null ? model.GetComponent<Animation>() : null;
        if (animation == null)
            return;
        SetUp(animation, GameNames.Animations.Idle, WrapMode.Loop, -1);
        SetUp(animation, GameNames.Animations.IdleVariant, WrapMode.Loop, -1);
        SetUp(animation, GameNames.Animations.Hurt, WrapMode.Once, 11);
        SetUp(animation, GameNames.Animations.Pose, WrapMode.Once, 12);
        AnimationState death = animation[GameNames.Animations.Death];
        if (death != null)
            death.layer = 100;
        if (revivePadPrefab == null)
        {
            SetUp(animation, GameNames.Animations.Fall, WrapMode.Once, -1);
            SetUp(animation, GameNames.Animations.Rise, WrapMode.Once, -1);
        }
        else
            SetUp(animation, GameNames.Animations.Walk, WrapMode.Loop, -1);
    }

    static void SetUp(Animation animation, string name, WrapMode wrap, int layer)
    {
        AnimationState state = animation[name];
        if (state == null)
            return;
        state.wrapMode = wrap;
        if (layer >= 0)
            state.layer = layer;
    }

    public int GetHealth() { return health; }
    public bool IsAlive() { return alive; }
    public void SetInvulnerable(bool on) { invulnerable = on; }
    public void SetInvulnerability(bool on) { invulnerable = on; }
    public bool IsInvulnerable() { return invulnerable; }

    // The receiver of the damage message: negative removes hit points.
    public void ChangeHealth(int delta)
    {
        if (invulnerable || health <= 0)
            return;
        if (revivePadPrefab != null)
            ReportChange(delta);
        health = HitPoints.Clamped((long)health + delta, 0, maxHealth);
        if (health == 0)
        {
            if (revivePadPrefab == null)
                StartCoroutine(DelayedDie(0.1f));
            else
                Die();
        }
        else if (health <= lowHealth && delta < 0)
            PlayRandom(voiceSource, lowHealthSounds);
        Animation animation = ModelAnimation();
        if (health > 0 && delta < 0 && animation != null && animation[GameNames.Animations.Hurt] != null)
            animation.CrossFade(GameNames.Animations.Hurt, 0.3f);
        UpdateBar();
        if (delta > 1)
        {
            if (flash != null)
                flash.FlashTowards(HealTint);
        }
        else
        {
            if (health > 0)
                PlayRandom(hurtSource, hurtSounds);
            if (flash != null)
                flash.FlashTowards(HurtTint);
        }
    }

    // Co-operative play reports the score change of a loss and the hit points actually changed.
    // Both are worked out in a wide type: a huge heal must not wrap into a loss, and a loss costs
    // ten points for each hit point it took, never more than the character had.
    void ReportChange(int delta)
    {
        long next = (long)health + delta;
        int applied;
        if (delta < 0)
        {
            applied = next >= 0 ? delta : -health;
            matchClient.AddToSlot(gameObject, HitPoints.Clamped(10L * applied, int.MinValue, int.MaxValue));
        }
        else if (next <= maxHealth)
            applied = delta;
        else
            applied = health < maxHealth ? maxHealth - health : 0;
        matchClient.NotifyController(applied);
    }

    public void UpdateBar()
    {
        if (barObject != null && barObject.active && bar != null)
            bar.SetFraction((float)health / maxHealth);
    }

    // A knocked-out character stays down: healing it would leave it on its pad with hit points.
    public void FillUp()
    {
        if (!alive)
            return;
        if (matchClient != null)
            matchClient.NotifyController(maxHealth - health);
        health = maxHealth;
        UpdateBar();
    }

    public void ScaleMaximum(float factor)
    {
        if (float.IsNaN(factor) || float.IsInfinity(factor))
        {
            Debug.LogError(GameNames.Logs.HitPointValueRefused + "factor " + factor);
            return;
        }
        maxHealth = health = HitPoints.Clamped((double)maxHealth * factor, 0, int.MaxValue);
    }

    public void AddMaximum(int amount)
    {
        maxHealth = health = HitPoints.Clamped((long)maxHealth + amount, 0, int.MaxValue);
    }

    public void ResetForPlayers()
    {
        if (!started)
        {
            resetPending = true;
            return;
        }
        resetPending = false;
        int players = matchClient != null ? matchClient.PlayerCount() : 0;
        GameAssert.Check(players >= 1 && players <= 4);
        float factor = players == 1 ? 1f : players == 2 ? 1.2f : players == 3 ? 1.35f : 1.5f;
        maxHealth = health = HitPoints.Clamped((double)baseMaxHealth * factor, 0, int.MaxValue);
        alive = true;
        if (matchClient != null)
            matchClient.JoinTeam(this);
        EnableControls();
        if (flash != null)
            flash.Restore();
    }

    public void Revive()
    {
        if (matchClient != null)
            matchClient.NotifyController(reviveHealth);
        health = reviveHealth;
        if (weapon != null)
            weapon.HideFlashes();
        alive = true;
        EnableControls();
        UpdateBar();
        revivePad = null;
        if (flash != null)
            flash.FlashWhite();
        Debug.Log(GameNames.Logs.PlayerRevived + slotIndex);
    }

    void EnableControls()
    {
        if (motor != null)
            motor.enabled = true;
        if (weapon != null)
            weapon.enabled = true;
    }

    public void Die()
    {
        if (!alive || invulnerable)
            return;
        SendMessage(GameNames.Messages.OnDown, SendMessageOptions.DontRequireReceiver);
        alive = false;
        if (weapon != null)
            weapon.ReleaseTrigger();
        if (motor != null)
        {
            motor.ResetOffset();
            motor.ClearHoldFlag();
            motor.enabled = false;
        }
        if (barObject != null)
            barObject.active = false;
        if (revivePadPrefab == null)
        {
            SendMessage(GameNames.Messages.GameOver, SendMessageOptions.DontRequireReceiver);
            maxHealth = baseMaxHealth;
            if (flash != null)
                flash.Restore();
            SendMessage(GameNames.Messages.Respawn, SendMessageOptions.RequireReceiver);
        }
        else
        {
            Animation animation = ModelAnimation();
            AnimationState death = animation != null ? animation[GameNames.Animations.Death] : null;
            float length = 0f;
            if (death != null)
            {
                animation.Stop();
                death.wrapMode = WrapMode.ClampForever;
                animation.CrossFade(GameNames.Animations.Death, 0.3f);
                length = death.length;
            }
            StartCoroutine(GameNames.Coroutines.KnockOut, length);
            Debug.Log(GameNames.Logs.PlayerKnockedOut + slotIndex);
            if (matchClient != null)
                matchClient.PlayerGone(gameObject);
        }
        PlayRandom(voiceSource, deathSounds);
        if (deathEffects != null && deathEffects.Length > 0)
        {
            GameObject effect = deathEffects[Random.Range(0, deathEffects.Length)];
            if (effect != null)
                Instantiate(effect, transform.position, transform.rotation);
        }
    }

    public IEnumerator DelayedDie(float seconds)
    {
        return TimedCall.CallAfterDelay(seconds, Die);
    }

    public IEnumerator KnockOut(float seconds)
    {
        if (weapon != null)
            weapon.HideFlashes();
        yield return new WaitForSeconds(Mathf.Max(0f, seconds - VanishLead));
        Object vanish = Resources.Load(GameNames.Prefabs.Vanish);
        if (vanish != null)
            Instantiate(vanish, transform.position, transform.rotation);
        yield return new WaitForSeconds(VanishLead);
        gameObject.active = false;
        if (barObject != null)
            barObject.active = false;
        PlacePad();
    }

    void PlacePad()
    {
        if (revivePadPrefab == null)
            return;
        revivePad = (GameObject)Instantiate(revivePadPrefab, transform.position, transform.rotation);
        RevivePad pad = revivePad.GetComponent<RevivePad>();
        if (pad != null)
        {
            pad.SetRewardPrefabs(reviveRewards);
            pad.SetSlotIndex(slotIndex);
            pad.SetPlayer(gameObject);
        }
        Transform padTransform = revivePad.transform;
        padTransform.parent = transform;
        Vector3 at = padTransform.position;
        padTransform.position = new Vector3(at.x, 0.1f, at.z);
        padTransform.localScale = Vector3.one;
    }

    Animation ModelAnimation()
    {
        return model != null ? model.GetComponent<Animation>() : null;
    }

    static void PlayRandom(AudioSource source, AudioClip[] clips)
    {
        if (source == null || source.isPlaying || clips == null || clips.Length == 0)
            return;
        AudioClip clip = clips[Random.Range(0, clips.Length)];
        if (clip != null)
            source.PlayOneShot(clip);
    }
}
