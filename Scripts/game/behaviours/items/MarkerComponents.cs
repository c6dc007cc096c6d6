using VemtaEngine;

// Markers without data or behaviour: other code finds objects by whether they carry one.
public class MarkerComponentA : MonoBehaviour
{
}

public class MarkerComponentB : MonoBehaviour
{
}
