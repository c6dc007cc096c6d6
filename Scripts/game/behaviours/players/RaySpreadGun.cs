using VemtaEngine;

// Fires a fan of hit-scan rays and shows a beam object while the trigger is held; it searches no
// target and turns no character.
public class RaySpreadGun : WeaponBase
{
    const float DegreesToRadians = (float)(System.Math.PI / 180.0);

    public GameObject beam;
    public float spreadAngle = 30f;
    public float rayDensity = 0.3f;
    public int rayCount;
    public bool beamActive;

    // Every ray is cast each frame the trigger is held.
    public const int MaxRays = 64;
    static bool s_RaysCutLogged;
    static bool s_SpreadRefusedLogged;

    public override void Configure()
    {
        base.Configure();
        if (!IsFinite(spreadAngle) || !IsFinite(rayDensity))
        {
            if (!s_SpreadRefusedLogged)
                Debug.LogWarning(GameNames.Logs.RaySpreadRefused + spreadAngle + " " + rayDensity);
            s_SpreadRefusedLogged = true;
        }
        rayCount = SceneCount.Capped(RayCountFor(spreadAngle, rayDensity), 0, MaxRays, GameNames.Logs.RayCountCut,
                                     ref s_RaysCutLogged);
    }

    static bool IsFinite(float value)
    {
        return !float.IsNaN(value) && !float.IsInfinity(value);
    }

    // The product is kept as a 32-bit float on purpose: 30 × 0.3 rounds to 9 there, not to 9.000…01.
    public static int RayCountFor(float angle, float density)
    {
        float product = angle * density;
        if (!(product > 0f) || float.IsInfinity(product))
            return 0;
        return product >= 2147483648f ? int.MaxValue : (int)Mathf.Ceil(product);
    }

    protected override void Update()
    {
        // The fan never looks for a target, so it never aims: left set, the control would stop
        // turning the character by its stick, and a character that cannot turn cannot hit.
        aiming = false;
        if (disabled)
            return;
        Vector3 at = transform.position + muzzleOffset;
        if (triggerHeld && beam == null && beamPrefab != null)
        {
            beam = (GameObject)Instantiate(beamPrefab, at, transform.rotation);
            beamActive = true;
        }
        if (triggerHeld && beamActive && beam != null)
        {
            beam.transform.position = at;
            beam.transform.rotation = transform.rotation;
        }
        if (!triggerHeld && beamActive)
        {
            if (beam != null)
                Destroy(beam);
            beam = null;
            beamActive = false;
        }
        if (Time.time > nextShotTime && triggerHeld)
            Fire();
    }

    // The angle of ray i of the fan, in degrees.
    public float RayAngle(int i)
    {
        return -spreadAngle / 2f + (spreadAngle / rayCount) * i;
    }

    // The weapon's right axis turned by the angle towards the world's -z (away from it when negative).
    public Vector3 RayDirection(int i)
    {
        Vector3 forward = transform.rotation * Vector3.right;
        float radians = RayAngle(i) * DegreesToRadians;
        return Vector3.RotateTowards(forward, new Vector3(0f, 0f, -1f), radians, 0f);
    }

    public override void Fire()
    {
        Vector3 origin = transform.position + muzzleOffset;
        for (int i = 0; i < rayCount; i++)
        {
            RaycastHit[] hits = Physics.RaycastAll(origin, RayDirection(i), float.PositiveInfinity, Physics.kDefaultRaycastLayers);
            if (hits == null)
                continue;
            for (int h = 0; h < hits.Length; h++)
            {
                Transform hit = hits[h].transform;
                if (hit != null && hit.gameObject.CompareTag(GameNames.Tags.Enemy))
                    hit.gameObject.SendMessage(GameNames.Messages.ChangeHealth, -shotDamage, SendMessageOptions.DontRequireReceiver);
            }
        }
        if (shotSource != null)
            shotSource.Play();
        FinishShot();
    }
}
