using System.Collections;
using VemtaEngine;

// The running half of the enemy body: the frame and fixed steps (run by the enemy director, never
// by the engine, so that an enemy steps once per frame), the clip rules, and the life cycle of a
// pooled enemy.
public partial class EnemyController
{
    const float GlowFadeStep = 0.03f;
    // The death effect appears this long before the death clip ends, the return to the pool 0.04 s
    // after it.
    const float EffectLead = 0.34f;
    const float ReturnAfterEffect = 0.04f;
    static readonly string[] s_Type18Clips =
    {
        GameNames.Animations.Idle, GameNames.Animations.Special, GameNames.Animations.Death18, GameNames.Animations.Walk
    };

    public void FrameStep()
    {
        FrameStep(Time.time);
    }

    // The director's call, with the frame's game time read once for all enemies.
    internal void FrameStep(float now)
    {
        FadeGlow(now);
        if (frozen || !active || dead || IsNetworkClient())
            return;
        // Turning and setting velocities leave the body where it is: one read serves the waypoint
        // test and the ground clamp.
        Vector3 position = body.position;
        if ((position - waypoint).sqrMagnitude < 1f && !manualSteer)
            NextWaypoint();
        Turn();
        if (!(enemyType == 18 && now <= busyUntil))
            ApplyVelocity();
        Animate(now);
        ClampToGround(position);
    }

    public void FixedStep()
    {
        if (frozen)
        {
            SetVelocity(Vector3.zero);
            return;
        }
        if (!active || dead)
            return;
        DecayPush();
        Vector3 e = targetVelocity - smoothedVelocity;
        smoothedVelocity = 0.8f * smoothedVelocity + e;
        turnSpeed = 0.8f * turnSpeed + 0.01f * Quaternion.Angle(targetRotation, body.rotation);
    }

    public void ApplyMotionNow()
    {
        ApplyMotionNow(Time.time);
    }

    internal void ApplyMotionNow(float now)
    {
        Turn();
        ApplyVelocity();
        FadeGlow(now);
    }

    void DecayPush()
    {
        Vector3 d = externalForce - push;
        push = 0.8f * push + d;
        externalForce *= 0.9f;
    }

    void Turn()
    {
        if (turnSpeed > 0.01f)
            body.rotation = Quaternion.RotateTowards(body.rotation, targetRotation, turnSpeed);
    }

    void ApplyVelocity()
    {
        appliedVelocity = push + smoothedVelocity;
        SetVelocity(appliedVelocity);
    }

    void SetVelocity(Vector3 v)
    {
        if (rigid != null)
            rigid.velocity = v;
    }

    Vector3 Velocity()
    {
        return rigid != null ? rigid.velocity : Vector3.zero;
    }

    // Only a networked match has clients, so the engine's liveness test of the match client is
    // asked last.
    bool IsNetworkClient()
    {
        if (ReferenceEquals(matchClient, null))
            return false;
        MatchController match = matchClient.GetController();
        return match != null && match.networked && matchClient != null && Network.isClient;
    }

    void ClampToGround(Vector3 p)
    {
        if (p.y < 0f || p.y > 0.2f)
            body.position = new Vector3(p.x, 0.1f, p.z);
    }

    // Most enemies have no glow: a plain reference test spares the engine's liveness test.
    void FadeGlow(float now)
    {
        if (ReferenceEquals(glowObject, null) || glowObject == null || now <= fadeStart || glowAlpha <= 0f)
            return;
        glowAlpha -= GlowFadeStep;
        if (glowRenderer != null && glowRenderer.material != null)
            glowRenderer.material.color = new Color(glowRed, glowGreen, glowBlue, glowAlpha);
    }

    void Animate(float now)
    {
        if (ReferenceEquals(clips, null) || clips == null)
            return;
        Vector3 forward = body.rotation * Vector3.right;
        Vector3 v = appliedVelocity;
        float along = Vector3.Dot(forward, v);
        switch (ClipType)
        {
            case 3:
                if (!clips.isPlaying)
                    clips.Play(GameNames.Animations.Loop);
                break;
            case 1:
                Flip(GameNames.Animations.Crawl, along, 0f, 0.05f);
                if (now > hitEndTime)
                    clips.Stop(GameNames.Animations.Hit);
                if (!clips.isPlaying && v.sqrMagnitude > 0.01f)
                    clips.CrossFade(GameNames.Animations.Crawl);
                break;
            case 12:
                if (dead)
                    break;
                if (v.sqrMagnitude < 0.01f && now > hitEndTime && now > busyUntil)
                    clips.Stop();
                if (now > busyUntil)
                {
                    Flip(GameNames.Animations.Crawl, along, 0f, 0f);
                    if (!clips.isPlaying)
                        clips.CrossFade(GameNames.Animations.Crawl);
                }
                break;
            case 18:
                if (dead)
                    break;
                Flip(GameNames.Animations.Walk, along, -0.01f, 0f);
                if (now <= busyUntil)
                    SetVelocity(Vector3.zero);
                else if (v.sqrMagnitude <= 0.1f)
                {
                    clips.Stop(GameNames.Animations.Walk);
                    clips.CrossFade(GameNames.Animations.Idle);
                }
                else
                    clips.CrossFade(GameNames.Animations.Walk);
                break;
            default:
                AnimateWalker(along, v, now);
                break;
        }
    }

    void AnimateWalker(float along, Vector3 v, float now)
    {
        if (v.sqrMagnitude < 0.01f && ClipType != 0 && ClipType != 17)
        {
            clips.Stop();
            return;
        }
        string clip;
        if (ClipType == 0 || ClipType == 17)
        {
            clip = GameNames.Animations.Walk;
            Flip(clip, along, -0.01f, 0f);
        }
        else if (ClipType == 2)
        {
            clip = GameNames.Animations.Crawl;
            Flip(clip, along, 0f, 0f);
        }
        else
            return;
        if (!clips.isPlaying && now > busyUntil)
            clips.CrossFade(clip);
    }

    // Walking backwards plays the locomotion clip backwards: at or above the forward threshold a
    // reversed clip turns forward again; below it a clip running faster than the backward
    // threshold is reversed.
    void Flip(string clip, float along, float forwardThreshold, float backwardThreshold)
    {
        AnimationState state = Clip(clip);
        if (state == null)
            return;
        if (along >= forwardThreshold)
        {
            if (state.speed < 0f)
                state.speed = -state.speed;
        }
        else if (state.speed > backwardThreshold)
            state.speed = -state.speed;
    }

    public void PlayAttack()
    {
        if (enemyType == 3)
            return;
        if (model != null && !frozen && !dead)
        {
            if (ClipType == 18)
                StartSpecial(2f);
            else
            {
                AnimationState attackClip = Clip(GameNames.Animations.Attack);
                if (attackClip != null)
                {
                    clips.Play(GameNames.Animations.Attack);
                    busyUntil = Time.time + attackClip.length;
                }
            }
        }
        if (glowObject != null)
        {
            AnimationState attackClip = Clip(GameNames.Animations.Attack);
            float delay = attackClip != null ? attackClip.length * 0.5f : 0f;
            StartCoroutine(GameNames.Coroutines.GlowFade, delay);
        }
    }

    public void PlaySpecial()
    {
        if (dead || frozen)
            return;
        StartSpecial(1f);
    }

    void StartSpecial(float lengths)
    {
        AnimationState special = Clip(GameNames.Animations.Special);
        if (special == null)
            return;
        busyUntil = Time.time + lengths * special.length;
        special.wrapMode = WrapMode.Default;
        clips.Play(GameNames.Animations.Special);
        Debug.Log(GameNames.Logs.EnemySpecialAttack + name);
    }

    public void PlayHit()
    {
        if (model == null || frozen || dead)
            return;
        AnimationState hit = Clip(GameNames.Animations.Hit);
        if (hit == null)
            return;
        hit.wrapMode = WrapMode.Default;
        clips.CrossFade(GameNames.Animations.Hit);
        hitEndTime = Time.time + hit.length / hit.speed;
    }

    // The triggered and spawned messages. An enemy that fights, or is dying, is registered already
    // or must not be again.
    public void Activate()
    {
        if (active || dead)
            return;
        active = true;
        frozen = false;
        matchClient.RegisterEnemy(gameObject);
        SendMessage(GameNames.Messages.OnActivated, SendMessageOptions.DontRequireReceiver);
    }

    // Leaves the match without dying; only an enemy taking part can leave it.
    public void Deactivate()
    {
        if (!active)
            return;
        attack.ClearTarget();
        SendMessage(GameNames.Messages.Drop, SendMessageOptions.DontRequireReceiver);
        active = false;
        frozen = true;
        matchClient.UnregisterEnemy(gameObject);
        if (deactivator != null)
            deactivator.Show();
    }

    public void Leave()
    {
        Deactivate();
    }

    public void Freeze()
    {
        if (frozen)
            return;
        frozen = true;
        savedVelocity = Velocity();
        SetVelocity(Vector3.zero);
        if (clips != null)
            clips.Stop();
        if (enemyType == 2 && emitter != null)
            emitter.emit = false;
    }

    public void Unfreeze()
    {
        if (!frozen)
            return;
        frozen = false;
        SetVelocity(savedVelocity);
        if (enemyType == 2 && emitter != null)
            emitter.emit = true;
    }

    // The enemy's health sends the down message when its hit points run out.
    public void OnDown()
    {
        Die();
    }

    // The respawn message of a character's health: an enemy comes back through the pool instead.
    public void OnRespawn()
    {
    }

    public void Die()
    {
        if (dead)
            return;
        dead = true;
        targetVelocity = Vector3.zero;
        SendMessage(GameNames.Messages.Drop, SendMessageOptions.DontRequireReceiver);
        active = false;
        matchClient.UnregisterEnemy(gameObject);
        gameObject.layer = GameNames.Layers.DeadEnemies;
        if (model == null || ClipType == 3 || clips == null)
        {
            StartCoroutine(GameNames.Coroutines.RemoveLater, 0f);
            return;
        }
        string clip = ClipType == 18 ? GameNames.Animations.Death18 : GameNames.Animations.Death;
        AnimationState death = Clip(clip);
        float length = death != null ? death.length : 0f;
        if (death != null)
        {
            if (ClipType != 18)
                death.wrapMode = WrapMode.Default;
            clips.CrossFade(clip);
        }
        StartCoroutine(GameNames.Coroutines.Slide, length);
        StartCoroutine(GameNames.Coroutines.RemoveLater, length);
    }

    // The pool's spawn message: the enemy starts afresh, with nothing of its last life.
    public void OnSpawned(PoolTicket ticket)
    {
        StopAllCoroutines();
        // An enemy handed out again while still registered would leave its record and its count
        // behind.
        if (active)
            matchClient.UnregisterEnemy(gameObject);
        if (setUp)
        {
            speed = baseSpeed;
            interval = baseInterval;
            gameObject.layer = startLayer;
        }
        dead = false;
        active = false;
        manualSteer = false;
        moving = false;
        holdFlag = false;
        flagReset = false;
        frozen = !matchClient.IsRunning();
        glowAlpha = 1f;
        busyUntil = 0f;
        hitEndTime = 0f;
        fadeStart = 0f;
        if (glowObject != null)
            glowObject.SetActiveRecursively(false);
        externalForce = targetVelocity = Vector3.zero;
        push = smoothedVelocity = appliedVelocity = savedVelocity = Vector3.zero;
        turnSpeed = 0f;
        targetRotation = transform.rotation;
        path = null;
        waypointIndex = -1;
        waypoint = transform.position;
        pendingPaths = 0;
        SetVelocity(Vector3.zero);
        RestoreHealth();
        if (ClipType == 18 && clips != null)
        {
            clips.Stop();
            foreach (string clip in s_Type18Clips)
            {
                clips.Stop(clip);
                clips.Rewind(clip);
            }
        }
    }

    void RestoreHealth()
    {
        if (health == null)
            return;
        health.maxHealth = baseHitPoints;
        health.health = baseHitPoints;
        health.alive = true;
        health.invulnerable = false;
    }

    // Brings the glow up to full strength after the delay; the frame step fades it again.
    public IEnumerator GlowFade(float delay)
    {
        yield return new WaitForSeconds(delay);
        if (!gameObject.active || glowObject == null)
            yield break;
        glowAlpha = 1f;
        if (glowRenderer != null && glowRenderer.material != null)
            glowRenderer.material.color = new Color(glowRed, glowGreen, glowBlue, 1f);
        glowObject.SetActiveRecursively(true);
        fadeStart = Time.time + glowHold;
    }

    // A dying enemy coasts to a stop while its death clip plays.
    public IEnumerator Slide(float duration)
    {
        float end = Time.time + duration;
        targetVelocity = Vector3.zero;
        while (Time.time < end && gameObject.active)
        {
            smoothedVelocity *= 0.8f;
            DecayPush();
            appliedVelocity = push + smoothedVelocity;
            SetVelocity(appliedVelocity);
            FadeGlow(Time.time);
            yield return new WaitForSeconds(Time.fixedDeltaTime);
        }
    }

    // The death effect shortly before the clip ends, then the destroyed message, which returns
    // the enemy to the pool. Without a clip both happen at once.
    public IEnumerator RemoveLater(float remaining)
    {
        bool timed = remaining > 0.00001f;
        if (timed)
            yield return new WaitForSeconds(remaining - EffectLead);
        Object effect = Resources.Load(DeathEffectPath());
        if (effect != null)
            Instantiate(effect, body.position, body.rotation);
        else
            Debug.LogError(GameNames.Logs.EnemyEffectMissing + DeathEffectPath());
        if (timed)
            yield return new WaitForSeconds(ReturnAfterEffect);
        SendMessage(GameNames.Messages.ReturnToPool, SendMessageOptions.RequireReceiver);
    }

    string DeathEffectPath()
    {
        switch (enemyType)
        {
            case 1:
                return GameNames.Prefabs.DeathEffectB;
            case 2:
                return GameNames.Prefabs.DeathEffectC;
            case 17:
                return GameNames.Prefabs.DeathEffectD;
            default:
                return GameNames.Prefabs.DeathEffectA;
        }
    }
}
