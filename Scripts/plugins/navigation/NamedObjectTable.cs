using VemtaEngine;

// Objects a designer lists in the inspector, looked up by name.
public class NamedObjectTable : MonoBehaviour
{
    public Object[] objects;

    public Object Find(string objectName)
    {
        if (objects == null)
            return null;
        foreach (Object candidate in objects)
        {
            if (candidate != null && candidate.name == objectName)
                return candidate;
        }
        return null;
    }
}
