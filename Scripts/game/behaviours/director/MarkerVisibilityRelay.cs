using VemtaEngine;

// Passes the visibility messages of a body renderer's object to the marker of the object it
// belongs to.
public class MarkerVisibilityRelay : MonoBehaviour
{
    public OffscreenMarker marker;

    public void SetMarker(OffscreenMarker owner)
    {
        marker = owner;
    }

    void OnBecameVisible()
    {
        if (marker != null)
            marker.OnVisible();
    }

    void OnBecameInvisible()
    {
        if (marker != null)
            marker.OnHidden();
    }
}
