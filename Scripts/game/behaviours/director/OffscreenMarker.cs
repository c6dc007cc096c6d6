using VemtaEngine;

// Shows an icon for its object on the screen's edge while the object is off screen (or always):
// it holds a slot of the match's marker table while the icon should show and reports the tracked
// object's position to it every frame.
public class OffscreenMarker : MonoBehaviour
{
    public GameObject tracked;
    public MatchClient matchClient;
    public Renderer bodyRenderer;
    public int markerKind = (int)NotifierType.Threat;
    public bool alwaysShow = true;
    public bool enableAtStart = true;
    public int slot = -1;
    // May claim slots (Behaviour's own switch is a different thing).
    public bool markerEnabled;

    void Awake()
    {
        markerKind = SceneRules.OffscreenMarkerMarkerKind.Checked(markerKind, (int)NotifierType.Threat);
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        foreach (Transform child in transform)
        {
            if (child.gameObject.tag != GameNames.Tags.Body)
                continue;
            bodyRenderer = child.GetComponentInChildren(typeof(Renderer)) as Renderer;
            if (bodyRenderer != null)
                break;
        }
        if (bodyRenderer == null)
            bodyRenderer = GetComponentInChildren(typeof(Renderer)) as Renderer;
        GameAssert.Check(bodyRenderer != null);
        bodyRenderer.gameObject.AddComponent<MarkerVisibilityRelay>().SetMarker(this);
        if (tracked == null)
            tracked = gameObject;
    }

    void Start()
    {
        if (enableAtStart)
            Enable();
    }

    // A pooled object handed out again shows its icon again.
    void OnEnable()
    {
        if (markerEnabled)
            Claim();
    }

    // A marker that is switched off or parked in the pool gives its slot back; otherwise the
    // table fills with icons of objects that are gone.
    void OnDisable()
    {
        Release();
    }

    void Update()
    {
        if (slot == -1)
            return;
        SlotAllocator markers = Markers();
        if (markers != null && tracked != null)
            markers.UpdateSlot(slot, tracked.transform.position);
    }

    SlotAllocator Markers()
    {
        MatchController match = matchClient != null ? matchClient.GetController() : null;
        return match != null ? match.notifiers : null;
    }

    public void Enable()
    {
        markerEnabled = true;
        Claim();
    }

    public void Disable()
    {
        markerEnabled = false;
        Release();
    }

    // A full table leaves the slot at -1; the next hide or Enable tries again.
    public void Claim()
    {
        if (!markerEnabled || slot != -1 || !enabled || !gameObject.active)
            return;
        if (!alwaysShow && bodyRenderer != null && bodyRenderer.isVisible)
            return;
        SlotAllocator markers = Markers();
        if (markers != null)
            slot = markers.AllocateMarked(markerKind, transform.position);
    }

    public void Release()
    {
        if (slot == -1)
            return;
        if (matchClient != null)
            matchClient.FreeMarker(slot);
        slot = -1;
    }

    public void OnVisible()
    {
        if (!alwaysShow)
            Release();
    }

    public void OnHidden()
    {
        Claim();
    }

    public void ClaimMarker()
    {
        Claim();
    }

    public void ReleaseMarker()
    {
        Release();
    }

    public void SetKind(int k)
    {
        markerKind = k;
    }
}
