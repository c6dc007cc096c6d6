using VemtaEngine;

// A piece thrown up and backwards each time the pool hands it out: it falls, bounces once off the
// ground with a random spin and comes to rest.
public class LaunchedDebris : MonoBehaviour
{
    const float BounceHeight = 0.35f;
    const float RestHeight = 0.2f;
    const float SettleTime = 0.2f;
    const float GravityPerStep = 2f;

    public Vector3 velocity = Vector3.zero;
    public Vector3 gravity = new Vector3(0f, -0.981f, 0f);
    public Vector3 bounceKick = new Vector3(0f, 30f, 0f);
    public bool bounced;
    public Vector3 spin = Vector3.zero;
    public float stopTime = float.PositiveInfinity;

    public void OnSpawned(PoolTicket ticket)
    {
        stopTime = float.PositiveInfinity;
        bounced = false;
        velocity = new Vector3(Random.Range(-2f, 2f), Random.Range(12f, 16f), Random.Range(-5f, -3.5f));
        transform.eulerAngles = new Vector3(0f, transform.eulerAngles.y, 0f);
        velocity = transform.rotation * velocity;
    }

    // Gravity is added per fixed step, not scaled by time.
    void FixedUpdate()
    {
        if (transform.position.y < BounceHeight && !bounced)
        {
            velocity += bounceKick;
            spin = new Vector3(0f, Random.Range(-1000f, 1000f), 0f);
            bounced = true;
            stopTime = Time.time + SettleTime;
        }
        velocity += GravityPerStep * gravity;
    }

    void Update()
    {
        if (transform.position.y < RestHeight && Time.time > stopTime)
            return;
        float frame = Time.deltaTime;
        transform.position += velocity * frame;
        transform.localEulerAngles += spin * frame;
    }
}
