using System.Collections;
using VemtaEngine;

// Hides its object, with everything under it, a tenth of a second after it starts.
public class HideAfterStart : MonoBehaviour
{
    const float Delay = 0.1f;

    void Start()
    {
        StartCoroutine(HideSoon());
    }

    public IEnumerator HideSoon()
    {
        yield return new WaitForSeconds(Delay);
        gameObject.SetActiveRecursively(false);
        yield return 0;
    }
}
