using VemtaEngine;

// Where it starts, shows a blast and damages every player collider within its radius.
public class BlastEmitter : MonoBehaviour
{
    const int PlayerLayerMask = 1 << GameNames.Layers.Players;
    const float BlastScalePerRadius = 1.5f;

    public GameObject blastPrefab;
    public GameObject[] extraPrefabs;
    public float radius = 2.2f;
    public float damage = 5f;

    void Start()
    {
        Vector3 at = transform.position;
        Quaternion rotation = transform.rotation;
        GameObject blast = blastPrefab != null ? (GameObject)Instantiate(blastPrefab, at, rotation) : null;
        if (extraPrefabs != null && extraPrefabs.Length > 0)
        {
            GameObject extra = extraPrefabs[Random.Range(0, extraPrefabs.Length)];
            if (extra != null)
                Instantiate(extra, at, rotation);
        }
        if (blast != null)
            blast.transform.localScale = BlastScalePerRadius * new Vector3(radius, radius, radius);
        DamageInRadius(at);
    }

    void DamageInRadius(Vector3 at)
    {
        if (float.IsNaN(radius) || float.IsInfinity(radius) || radius <= 0f)
            return;
        Collider own = collider;
        foreach (Collider hit in Physics.OverlapSphere(at, radius, PlayerLayerMask))
        {
            if (hit == null || hit == own)
                continue;
            hit.gameObject.SendMessage(GameNames.Messages.ChangeHealth, -damage, SendMessageOptions.DontRequireReceiver);
        }
    }
}
