// Image filters of the image-filter fixture level, on its camera in this order: the first inverts the
// frame through a material made from a shader found by name, the second copies it on with the
// built-in copy. At frame 2 the first logs what it was handed, as
// "ImageFilterProbe <source type> <source width> <source height> <destination is null>", and asks
// once for a pass the material lacks.
using VemtaEngine;

public class InvertImageFilter : MonoBehaviour
{
    Material invert;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        if (invert == null)
            invert = new Material(Shader.Find("Hidden/Test-Invert"));
        if (Time.frameCount == 2)
        {
            Debug.Log("ImageFilterProbe " + source.GetType().Name + " " + source.width + " " + source.height + " " +
                      ((object)destination == null));
            Graphics.Blit(source, destination, invert, 1);
        }
        Graphics.Blit(source, destination, invert);
    }
}

public class CopyImageFilter : MonoBehaviour
{
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination);
    }
}

// Inverts the camera's image, nothing else (the filtered-viewport fixture levels).
public class PlainInvertFilter : MonoBehaviour
{
    Material invert;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        if (invert == null)
            invert = new Material(Shader.Find("Hidden/Test-Invert"));
        Graphics.Blit(source, destination, invert);
    }
}
