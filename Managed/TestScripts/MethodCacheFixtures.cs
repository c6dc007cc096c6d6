// Script classes whose method tables the native method-cache tests check.
using System.Collections;
using VemtaEngine;

public class CoroutineStartCache : MonoBehaviour
{
    IEnumerator Start() { yield return null; }
}

public class PlainStartCache : MonoBehaviour
{
    void Start() { }
}

public class CoroutineUpdateCache : MonoBehaviour
{
    IEnumerator Update() { yield return null; }
}

public class ParameterUpdateCache : MonoBehaviour
{
    void Update(int frame) { }
}

public class RenderImageCache : MonoBehaviour
{
    void OnRenderImage(RenderTexture source, RenderTexture destination) { }
}

public class OneRenderImageCache : MonoBehaviour
{
    void OnRenderImage(RenderTexture source) { }
}

public class ThreeSerializeCache : MonoBehaviour
{
    void OnSerializeNetworkView(int a, int b, int c) { }
}

public class BaseUpdateCache : MonoBehaviour
{
    public void Update() { }
    public void LateUpdate() { }
}

public class DerivedUpdateCache : BaseUpdateCache
{
    public new void Update() { }
}

public abstract class AbstractCache : MonoBehaviour
{
    void Update() { }
}

public class NotABehaviourCache
{
    void Update() { }
}

public class MessageCache : MonoBehaviour
{
    void OnLevelWasLoaded(int level, int extra) { }
    void OnBecameVisible(int unexpected) { }
    void OnCollisionEnter(int notACollision) { }
    void OnJointBreak(float force) { }
    void OnApplicationPause(bool paused) { }
    void OnApplicationFocus(object focused) { }
    void OnParticleCollision(GameObject other) { }
}
