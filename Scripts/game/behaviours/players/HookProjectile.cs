using System.Collections;
using VemtaEngine;

// The hook a HookGun throws: it flies out along its right axis, hurts and pushes the enemies it
// touches, turns back shortly after its first contact or at the end of its range, flies back to
// its anchor at half speed and tells the gun when it is there. A rope stretches from the hook to
// the anchor. The hook belongs to its gun and never goes to the pool.
public class HookProjectile : Projectile
{
    const float ArrivalDistanceSquared = 1f;
    const float ReturnHeight = 1.2f;
    const float ContactReturnDelay = 0.1f;
    // A return slower than this many times the straight flight back, plus the slack, has failed
    // (caught behind a wall, or the anchor moving away as fast as the hook): the hook is back anyway.
    const float ReturnTimeFactor = 2f;
    const float ReturnTimeSlack = 1f;
    const float ReturnTimeWithoutSpeed = 5f;

    public GameObject head;
    public GameObject rope;
    public GameObject heldTarget;
    public Transform anchor;
    public float returnDistSquared = 100f;
    public bool returning;
    public Vector3 launchVelocity = Vector3.zero;
    public float returnSpeedFactor = 0.5f;
    public float returnDeadline;
    public bool returnScheduled;

    // The scene's anchor serves a hook that no gun has given one of its own.
    void Awake()
    {
        if (anchor != null)
            return;
        GameObject sceneAnchor = GameObject.Find(GameNames.Objects.HookAnchor);
        if (sceneAnchor != null)
            anchor = sceneAnchor.transform.Find(GameNames.Objects.HookAnchorChild);
    }

    protected override void Start()
    {
        base.Start();
        Transform found = transform.Find(GameNames.Objects.HookRope);
        rope = found != null ? found.gameObject : null;
    }

    public void ResetHook()
    {
        StopCoroutine(GameNames.Coroutines.DelayedReturn);
        returnScheduled = false;
        returning = false;
        // The next throw's first contact must not fall off with the last throw's distance.
        travelled = 0f;
        SetLayers(GameNames.Layers.HookOut);
    }

    public override void Launch(float s)
    {
        released = false;
        if (float.IsNaN(s) || float.IsInfinity(s))
            return;
        launchVelocity = transform.right * s;
        Rigidbody body = GetComponent<Rigidbody>();
        if (body != null)
            body.velocity = launchVelocity;
        speed = s;
    }

    public void StartReturn()
    {
        if (returning)
            return;
        returning = true;
        returnDeadline = Time.time + ReturnTimeLimit();
        SetLayers(GameNames.Layers.HookReturning);
        if (shooter != null)
            shooter.SendMessage(GameNames.Messages.OnHookPulled, SendMessageOptions.RequireReceiver);
    }

    public void ArriveBack()
    {
        if (shooter != null)
            shooter.SendMessage(GameNames.Messages.OnHookBack, SendMessageOptions.RequireReceiver);
        heldTarget = null;
    }

    public void SetReturnDistSquared(float value)
    {
        if (!float.IsNaN(value))
            returnDistSquared = value;
    }

    public IEnumerator DelayedReturn(float seconds)
    {
        yield return new WaitForSeconds(seconds);
        returnScheduled = false;
        StartReturn();
    }

    public override void Tick()
    {
        if (paused)
        {
            returnDeadline += Time.deltaTime;
            return;
        }
        if (returning)
        {
            Vector3 toAnchor = AnchorPosition() - transform.position;
            if (toAnchor.sqrMagnitude < ArrivalDistanceSquared || Time.time > returnDeadline)
                ArriveBack();
            else
            {
                SetVelocity(toAnchor.normalized * speed * returnSpeedFactor);
                Vector3 p = transform.position;
                transform.position = new Vector3(p.x, ReturnHeight, p.z);
            }
        }
        else if (TravelledSquared() > returnDistSquared)
            StartReturn();
        StretchRope();
    }

    public override void OnHit(Collision c)
    {
        if (released || c == null || c.transform == null)
            return;
        HitObject(c.transform, c.gameObject);
    }

    // The head is a trigger: it passes through what it hooks, which reports no collision.
    void OnTriggerEnter(Collider other)
    {
        if (released || other == null)
            return;
        HitObject(other.transform, other.gameObject);
    }

    // What a contact does, apart from the physics record that reports it.
    public void HitObject(Transform hitTransform, GameObject hitObject)
    {
        if (!returning && !returnScheduled)
        {
            returnScheduled = true;
            StartCoroutine(GameNames.Coroutines.DelayedReturn, ContactReturnDelay);
        }
        if (TagCase(hitTransform.tag) != 1)
            return;
        if (hitObject != heldTarget)
            hitObject.SendMessage(GameNames.Messages.ChangeHealth, -CurrentDamage(), SendMessageOptions.DontRequireReceiver);
        if (returning)
            return;
        travelled = (transform.position - launchPosition).magnitude;
        Vector3 push = PushTowards(hitTransform.position, CurrentKnockback());
        hitObject.SendMessage(GameNames.Messages.Knock, push, SendMessageOptions.DontRequireReceiver);
    }

    void StretchRope()
    {
        Vector3 v = AnchorPosition() - transform.position;
        float d = v.magnitude;
        if (rope != null)
        {
            Transform ropeTransform = rope.transform;
            Vector3 local = ropeTransform.localPosition;
            ropeTransform.localPosition = new Vector3(-d * 0.5f, local.y, local.z);
            Vector3 scale = ropeTransform.localScale;
            ropeTransform.localScale = new Vector3(scale.x, d, scale.z);
            Renderer shown = rope.renderer;
            if (shown != null && shown.material != null)
                shown.material.primaryTextureScale = new Vector2(1f, d);
        }
        float yaw = Vector3.Angle(new Vector3(-1f, 0f, 0f), v);
        if (v.z < 0f)
            yaw = -yaw;
        Vector3 euler = transform.eulerAngles;
        transform.eulerAngles = new Vector3(euler.x, yaw, euler.z);
    }

    Vector3 AnchorPosition()
    {
        if (anchor != null)
            return anchor.position;
        return shooter != null ? shooter.transform.position : launchPosition;
    }

    float ReturnTimeLimit()
    {
        float returnSpeed = Mathf.Abs(speed * returnSpeedFactor);
        float straight = (AnchorPosition() - transform.position).magnitude / returnSpeed;
        if (float.IsNaN(straight) || float.IsInfinity(straight))
            straight = ReturnTimeWithoutSpeed;
        return ReturnTimeFactor * straight + ReturnTimeSlack;
    }

    void SetLayers(int layer)
    {
        gameObject.layer = layer;
        if (rope != null)
            rope.layer = layer;
    }

    void SetVelocity(Vector3 velocity)
    {
        Rigidbody body = GetComponent<Rigidbody>();
        if (body != null)
            body.velocity = velocity;
    }
}
