using VemtaEngine;

// On the game camera, which looks straight down on the arena: glides over the centre of the
// players with a spring-damper motion, leads ahead of a single player, rises when the players
// spread towards the screen edges and sinks when they close up, and tells the match client the
// size and orientation of the visible ground. On request it glides to a focus point instead.
public class GroupCamera : MonoBehaviour
{
    const float SmallScreenSide = 500f;
    const float SmallScreenDrop = 1f;
    const float ReachShare = 0.35f;
    const float LeadFrameLimit = 0.2f;
    const float FocusStopDistanceSquared = 1f;
    const float ZoomGoalStep = 2f;
    const float ZoomDeadBand = 0.2f;
    const float SingleReturnBand = 0.4f;
    const float ScreenQuadBelow = 2f;

    public Transform cam;
    public MatchClient matchClient;
    public Camera camera;
    public Vector3[] corners;
    public Component overlayA;
    public Component overlayB;
    public Component overlayC;
    public Component overlayD;
    public Transform screenQuad;
    public Component overlayE;
    public Component overlayF;
    public float damping = 0.65f;
    public float gain = 0.02f;
    public Vector3 leadTarget;
    public Vector3 lead;
    public float leadSpeed = 4f;
    public float leadDistance = 3.2f;
    public float baseHeight;
    public float height;
    public Vector2 groundSize;
    public float zoomSpeed = 4f;
    public float savedHeight = 10f;
    public Vector3 goal;
    public Vector3 velocity;
    public float focusSpeed = 15f;
    public Vector3 focusDirection;
    public bool focusArrived = true;
    public bool suspended;
    public bool firstFrame = true;
    public float maxExtraHeight = 4.5f;
    public float spreadOut = 0.6f;
    public float spreadIn = 0.55f;

    void Start()
    {
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        corners = new Vector3[4];
        matchClient.groupCamera = this;
        camera = GetComponent<Camera>();
        GameAssert.Check(camera != null);
        matchClient.viewCamera = camera;
        cam = transform;
        if (Mathf.Max(Screen.width, Screen.height) < SmallScreenSide)
            cam.position = cam.position - new Vector3(0f, SmallScreenDrop, 0f);
        baseHeight = height = cam.position.y;
        SetShown(false, overlayA, overlayB, overlayC, overlayD, overlayE, overlayF);
        ProjectGround();
    }

    static void SetShown(bool shown, params Component[] overlays)
    {
        foreach (Component overlay in overlays)
        {
            if (overlay != null)
                overlay.gameObject.SetActiveRecursively(shown);
        }
    }

    public void ProjectGround()
    {
        float w = Screen.width, h = Screen.height;
        corners[0] = camera.ScreenToWorldPoint(new Vector3(w, h, height));
        corners[1] = camera.ScreenToWorldPoint(new Vector3(0f, h, height));
        corners[2] = camera.ScreenToWorldPoint(new Vector3(0f, 0f, height));
        corners[3] = camera.ScreenToWorldPoint(new Vector3(w, 0f, height));
        groundSize = new Vector2((corners[0] - corners[1]).magnitude, (corners[2] - corners[1]).magnitude);
        Vector3 axis0 = corners[1] - corners[0];
        Vector3 axis1 = corners[2] - corners[1];
        if (axis1.sqrMagnitude > axis0.sqrMagnitude)
        {
            Vector3 longer = axis1;
            axis1 = axis0;
            axis0 = longer;
        }
        matchClient.groundAxes[0] = axis0;
        matchClient.groundAxes[1] = axis1;
        matchClient.reach[0] = ReachShare * axis0.magnitude;
        matchClient.reach[1] = ReachShare * axis1.magnitude;
        matchClient.screenRotation = Quaternion.Euler(0f, Vector3.Angle(axis0.normalized, Vector3.right), 0f);
        if (firstFrame)
        {
            matchClient.reachSeen = matchClient.reach;
            firstFrame = false;
        }
    }

    void LateUpdate()
    {
        if (suspended)
            return;
        ProjectGround();
        if (!matchClient.focusActive && matchClient.PlayerCount() > 0)
        {
            Vector3 centre = matchClient.focusPoint;
            var target = new Vector3(centre.x, cam.position.y, centre.z);
            UpdateLead(Time.deltaTime);
            UpdateZoom(Time.deltaTime);
            goal = target + lead;
            velocity = damping * velocity + gain * (goal - cam.position);
            cam.position = cam.position + velocity;
        }
        else if (matchClient.focusActive && !focusArrived)
        {
            if ((goal - cam.position).sqrMagnitude > FocusStopDistanceSquared)
            {
                velocity = 0.5f * damping * velocity + gain * (goal - cam.position);
                cam.position = cam.position + velocity;
            }
        }
    }

    public void UpdateLead(float deltaTime)
    {
        Quaternion[] headings = matchClient.playerRotations;
        int players = matchClient.PlayerCount();
        Vector3 previousTarget = leadTarget;
        if (players < 2)
        {
            if (headings != null && headings.Length > 0)
            {
                Vector3 sum = Vector3.zero;
                foreach (Quaternion heading in headings)
                    sum += heading * Vector3.right;
                leadTarget = sum * (1f / headings.Length) * leadDistance;
            }
        }
        else
            leadTarget = Vector3.zero;
        Vector3 candidate = lead + (leadTarget - lead).normalized * Mathf.Clamp(deltaTime, 0f, LeadFrameLimit) * leadSpeed;
        candidate.y = 0f;
        if (!matchClient.IsRunning())
            return;
        bool settled = leadTarget.sqrMagnitude <= lead.sqrMagnitude && leadTarget == previousTarget && players <= 1;
        if (!settled)
            lead = candidate;
    }

    // +1 to rise when the group's radius r passes spreadOut of half the smaller ground side h,
    // -1 to sink below spreadIn of it, 0 in between and at either boundary.
    public int SpreadSign(float r, float h)
    {
        if (r > spreadOut * h)
            return 1;
        if (r < spreadIn * h)
            return -1;
        return 0;
    }

    void UpdateZoom(float deltaTime)
    {
        float cameraHeight = cam.position.y;
        Vector3[] players = matchClient.playerPositions;
        if (matchClient.PlayerCount() == 1)
        {
            if (Mathf.Abs(baseHeight - cameraHeight) > SingleReturnBand)
                ChangeHeight(deltaTime * zoomSpeed * (baseHeight > cameraHeight ? 1f : -1f));
            return;
        }
        float r = 0f;
        if (players != null)
        {
            foreach (Vector3 player in players)
                r = Mathf.Max(r, (player - matchClient.focusPoint).magnitude);
        }
        float h = 0.5f * Mathf.Min(groundSize.x, groundSize.y);
        int s = SpreadSign(r, h);
        if (s != 0)
            goal.y = cameraHeight + ZoomGoalStep * s;
        float t = goal.y > cameraHeight ? 1f : goal.y < cameraHeight ? -1f : 0f;
        if (Mathf.Abs(cameraHeight - goal.y) > ZoomDeadBand)
            ChangeHeight(deltaTime * zoomSpeed * t);
    }

    public void ChangeHeight(float dy)
    {
        float next = Mathf.Clamp(height + dy, baseHeight, baseHeight + maxExtraHeight);
        Vector3 at = cam.position;
        cam.position = new Vector3(at.x, next, at.z);
        height = next;
        ProjectGround();
        if (screenQuad != null)
        {
            screenQuad.localScale = new Vector3(groundSize.x, groundSize.y, screenQuad.localScale.z);
            Vector3 quadAt = screenQuad.localPosition;
            screenQuad.localPosition = new Vector3(quadAt.x, quadAt.y, cam.position.y - ScreenQuadBelow);
        }
    }

    public void FocusOn(Vector3 point)
    {
        matchClient.focusActive = true;
        SetShown(false, overlayA, overlayB, overlayC, overlayD);
        savedHeight = cam.position.y;
        goal = point;
        focusDirection = (point - cam.position).normalized * focusSpeed;
        focusArrived = false;
    }

    public void Release()
    {
        matchClient.focusActive = false;
        Vector3 at = cam.position;
        cam.position = new Vector3(at.x, savedHeight, at.z);
        // The height the zoom steps from follows, or the next zoom step would jump back.
        height = savedHeight;
        SetShown(true, overlayA, overlayB, overlayC, overlayD);
    }

    public void ResetGoal()
    {
        goal = cam.position;
    }

    public float Yaw()
    {
        return cam != null ? cam.eulerAngles.y : transform.eulerAngles.y;
    }

    public Quaternion Rotation()
    {
        return cam != null ? cam.rotation : transform.rotation;
    }
}
