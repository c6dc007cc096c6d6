using System.Collections;
using System.Collections.Generic;
using VemtaEngine;

// Fires a spread of pooled pellets and ejects a shell a moment later.
public class PelletGun : WeaponBase
{
    const float ShellDelay = 0.55f;
    const int MaxPellets = 64;

    public int pelletCount = 5;
    public float spreadAngle = 40f;

    static bool s_CountCutLogged;

    public void SetPelletCount(int count) { pelletCount = Mathf.Clamp(count, 0, MaxPellets); }

    // Each pellet of a burst is paired with every other one: the prefab's count is held in range.
    public override void Configure()
    {
        base.Configure();
        pelletCount = SceneCount.Capped(pelletCount, 0, MaxPellets, GameNames.Logs.PelletCountCut, ref s_CountCutLogged);
    }
    public void SetSpreadAngle(float angle) { if (Usable(angle)) spreadAngle = angle; }

    public float PelletAngle(int i)
    {
        return -spreadAngle / 2f + (spreadAngle / pelletCount) * i;
    }

    public PoolableType PelletKind()
    {
        return weaponLevel == 2 ? PoolableType.PelletLevel2
            : weaponLevel == 1 ? PoolableType.PelletLevel1 : PoolableType.Pellet;
    }

    readonly List<Projectile> burst = new List<Projectile>(MaxPellets);

    public override void Fire()
    {
        Vector3 at = mainMuzzle != null ? mainMuzzle.position : transform.position;
        burst.Clear();
        for (int i = 0; i < pelletCount; i++)
        {
            Projectile pellet = SpawnShot(PelletKind(), at, aimRotation);
            if (pellet == null)
                continue;
            pellet.transform.Rotate(0f, PelletAngle(i), 0f);
            SetUpShot(pellet);
            burst.Add(pellet);
        }
        IgnoreEachOther(burst);
        if (shotSource != null)
            shotSource.Play();
        // An inactive weapon would eject no shell anyway, and cannot run the routine.
        if (gameObject.active)
            StartCoroutine(EjectShell(ShellDelay));
        FinishShot();
    }

    // The pellets of one burst leave the muzzle overlapping: touching each other they would
    // release each other before reaching anything.
    static void IgnoreEachOther(List<Projectile> pellets)
    {
        for (int i = 0; i < pellets.Count; i++)
        {
            Collider own = pellets[i].GetComponent<Collider>();
            for (int j = i + 1; j < pellets.Count; j++)
            {
                Collider other = pellets[j].GetComponent<Collider>();
                pellets[i].IgnoreWhileFlying(own, other);
                pellets[j].IgnoreWhileFlying(other, own);
            }
        }
    }

    public IEnumerator EjectShell(float delay)
    {
        yield return new WaitForSeconds(delay);
        if (gameObject.active)
            ObjectPool.Spawn(PoolableType.PelletShell,
                             ejectionPoint != null ? ejectionPoint.position : transform.position, aimRotation);
    }
}
