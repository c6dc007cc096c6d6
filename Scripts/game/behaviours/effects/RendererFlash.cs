using System.Collections;
using VemtaEngine;

// Tints a character's body renderer for a moment (white, or half-way towards a colour) and puts
// the saved colour back after flashTime.
public class RendererFlash : MonoBehaviour
{
    public Renderer body;
    public float flashTime = 0.1f;
    public Color savedColour;

    void Awake()
    {
        foreach (Renderer candidate in gameObject.GetComponentsInChildren<Renderer>())
        {
            if (candidate.gameObject.tag == GameNames.Tags.Body)
            {
                body = candidate;
                break;
            }
        }
        foreach (Transform child in transform)
        {
            if (child.gameObject.tag != GameNames.Tags.Body)
                continue;
            Renderer[] found = child.gameObject.GetComponentsInChildren<Renderer>();
            body = found.Length > 0 ? found[0] : null;
        }
        if (body != null && body.material != null)
            savedColour = body.material.color;
    }

    // For a body assigned after wake-up: its current colour becomes the one flashes restore.
    public void SetBody(Renderer renderer)
    {
        body = renderer;
        if (body != null && body.material != null)
            savedColour = body.material.color;
    }

    public void FlashWhite()
    {
        Flash(Color.white);
    }

    public void FlashTowards(Color towards)
    {
        Color orig = savedColour;
        Flash(new Color(0.5f * orig.r + 0.5f * towards.r, 0.5f * orig.g + 0.5f * towards.g, 0.5f * orig.b + 0.5f * towards.b, 1f));
    }

    void Flash(Color tint)
    {
        if (body != null && body.material != null)
            body.material.color = tint;
        if (gameObject.active)
            StartCoroutine(RestoreRoutine(flashTime));
    }

    public void Restore()
    {
        if (gameObject.active && body != null && body.material != null)
            body.material.color = savedColour;
    }

    public IEnumerator RestoreRoutine(float delay)
    {
        yield return new WaitForSeconds(delay);
        Restore();
    }

    public IEnumerator RestoreRoutine()
    {
        return RestoreRoutine(0f);
    }
}
