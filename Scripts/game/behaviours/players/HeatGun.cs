using VemtaEngine;

// Fires pooled bullets and builds up heat that slows its rate of fire; smokes and glows when hot.
// In twin mode it fires blast shots from two muzzles in turn.
public class HeatGun : WeaponBase
{
    public Renderer body;
    public AudioClip coolingClip;
    public float sideJitter = 10f;
    public bool twin;
    public Color bodyColour;
    public float coolDelay = 0.4f;
    public float coolStart;
    public float heatPerShot = 0.007f;
    public float heatDecay = 0.9975f;
    public float maxSlowdown = 0.1f;
    public float heatMargin = 0.1f;
    public bool colourSaved;
    public int heatLevel = -1;
    public float nextCoolingSound;

    public override void Fire()
    {
        PlayShotSound();
        Projectile shot;
        if (twin)
        {
            Transform muzzle = mainMuzzleNext ? mainMuzzle : secondMuzzle;
            shot = SpawnShot(PoolableType.HeatTwinShot, MuzzlePosition(muzzle), aimRotation);
        }
        else
        {
            PoolableType kind = weaponLevel == 2 ? PoolableType.HeatShotLevel2
                : weaponLevel == 1 ? PoolableType.HeatShotLevel1 : PoolableType.HeatShot;
            shot = SpawnShot(kind, MuzzlePosition(mainMuzzle), aimRotation);
            ObjectPool.Spawn(PoolableType.HeatShell, MuzzlePosition(ejectionPoint), aimRotation);
        }
        if (shot != null)
        {
            SetUpShot(shot);
            if (twin)
                mainMuzzleNext = !mainMuzzleNext;
            else
            {
                float r = Random.Range(-sideJitter / 2f, sideJitter / 2f);
                shot.transform.position += r * transform.forward.normalized;
            }
            BlastProjectile blast = shot as BlastProjectile;
            if (twin && blast != null)
            {
                blast.blastRadius = blastRadius;
                blast.maxKnockback = blastKnockback;
                blast.blastDamage = blastDamage;
            }
        }
        FinishShot();
        heat += heatPerShot;
        coolStart = Time.time + coolDelay;
    }

    Vector3 MuzzlePosition(Transform muzzle)
    {
        return muzzle != null ? muzzle.position : transform.position;
    }

    // The heat sound of the current level when the list has one, else a shot sound.
    void PlayShotSound()
    {
        if (shotSource == null || shotSource.isPlaying)
            return;
        if (heatLevel > -1 && heatSounds != null && heatLevel < heatSounds.Length && heatSounds[heatLevel] != null)
            shotSource.PlayOneShot(heatSounds[heatLevel]);
        else
            PlayRandom(shotSource, shotSounds);
    }

    void LateUpdate()
    {
        if (!disabled)
            HeatStep();
    }

    public void HeatStep()
    {
        float now = Time.time;
        float before = heat;
        maxSlowdown = 1.3f * baseShotInterval;
        if (!triggerHeld && now > coolStart)
        {
            heat *= heatDecay;
            if (heat < 1f + heatMargin)
                heat = 1f;
        }
        heat = Mathf.Clamp(heat, 1f, 1f + heatMargin + maxSlowdown);
        shotInterval = baseShotInterval + Mathf.Clamp(heat - 1f - heatMargin, 0f, maxSlowdown);
        heatLevel = LevelFor(heat, twin);
        bool smoking = heat > (twin ? 1.3f : 1.1f);
        SetEmitting(smokeEmitters[0], smoking);
        if (twin)
            SetEmitting(smokeEmitters[1], smoking);
        if (twin)
        {
            bool glowing = heat > 1.2f;
            SetEmitting(glowEmitters[0], glowing);
            SetEmitting(glowEmitters[1], glowing);
        }
        else
            TintBody();
        if (heat < before && coolingClip != null && heatLevel > -1 && now > nextCoolingSound && heat < 1.19f
            && coolingSource != null)
        {
            coolingSource.PlayOneShot(coolingClip);
            nextCoolingSound = now + coolingClip.length;
        }
    }

    public static int LevelFor(float heat, bool twin)
    {
        if (heat > (twin ? 1.4f : 1.2f))
            return 2;
        if (heat > (twin ? 1.31f : 1.13f))
            return 1;
        if (heat > (twin ? 1.22f : 1.09f))
            return 0;
        return -1;
    }

    void TintBody()
    {
        if (body == null || body.material == null)
            return;
        if (!colourSaved)
        {
            bodyColour = body.material.color;
            colourSaved = true;
        }
        if (heat > 1.04f)
        {
            float k = heat - 1.04f;
            body.material.color = new Color(bodyColour.r + 5f * k, bodyColour.g - 5f * k, bodyColour.b - 5f * k, 1f);
        }
        else
            body.material.color = bodyColour;
    }

    static void SetEmitting(ParticleEmitter emitter, bool on)
    {
        if (emitter != null)
            emitter.emit = on;
    }
}
