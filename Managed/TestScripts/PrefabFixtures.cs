// Scripts of the prefab asset fixture (Runtime/Serialize/Tests/PrefabAssetLevel): a prefab in
// the shared asset file that reports every Awake, and a scene object that instantiates it.
using VemtaEngine;
using Object = VemtaEngine.Object;

public class PrefabAwakeProbe : MonoBehaviour
{
    void Awake()
    {
        Debug.Log("PrefabAwake " + gameObject.name);
    }
}

public class PrefabSpawner : MonoBehaviour
{
    public GameObject prefab;
    int m_Updates;

    void Update()
    {
        if (++m_Updates != 3)
            return;
        Debug.Log("PrefabSpawner instantiates, prefab active: " + prefab.active);
        Object.Instantiate(prefab, new Vector3(0f, 0f, 0f), new Quaternion(0f, 0f, 0f, 1f));
        Debug.Log("PrefabSpawner instantiated");
    }
}
