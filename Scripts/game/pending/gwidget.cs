// Declarations another share of the game defines; removed when both land.
using System.Collections.Generic;
using VemtaEngine;

// Event bus (events/): only the immediate send, delivered to the key's subscribers in order.
public interface IEventListener
{
    void OnEvent(int eventIndex);
}

public struct CEvent
{
    public int key;
    public int sub;
    public float value;
    public Vector3 position;
    public string name;
    public float due;
}

public static class EventBus
{
    public static CEvent[] events = new CEvent[1];
    static readonly List<IEventListener> s_Listeners = new List<IEventListener>();
    static readonly List<int> s_Keys = new List<int>();

    public static void Subscribe(IEventListener listener, int key)
    {
        s_Listeners.Add(listener);
        s_Keys.Add(key);
    }

    public static void Unsubscribe(IEventListener listener)
    {
        int at = s_Listeners.IndexOf(listener);
        if (at >= 0)
        {
            s_Listeners.RemoveAt(at);
            s_Keys.RemoveAt(at);
        }
    }

    public static void Send(int key, string name)
    {
        events[0].key = key;
        events[0].name = name;
        for (int i = 0; i < s_Listeners.Count; ++i)
        {
            if (s_Keys[i] == key)
                s_Listeners[i].OnEvent(0);
        }
    }
}

// Sound channels (sound/).
public class SoundChannels
{
    public static void PlayPooled(AudioClip clip)
    {
    }
}

// Math utilities.
public static class MathUtil
{
    public static float Wrap(float v, float min, float max)
    {
        float range = max - min;
        return v - range * Mathf.Floor((v - min) / range);
    }

    public static float InverseLerp01(float v, float a, float b)
    {
        return Mathf.Clamp01((v - a) / (b - a));
    }
}

// The match screen's stand-in (flow/): the player mode and the dimming behind a prompt.
public class ScreenHost
{
}

public class MatchController
{
    public int playerMode = 1;
    public List<string> calls = new List<string>();

    public MatchController(ScreenHost host, Camera camera)
    {
    }

    public void PreparePlayView()
    {
    }

    public void ResetSprite()
    {
    }
}

// Entity manager (entities/): a sprite attached to an entity at the origin lands at its offset.
public struct FCollision
{
    public int other;
    public float magnitude;
    public Vector3 normal;
    public Vector3 point;
}

public interface IEntityBehaviour
{
    int GetEntityIndex();
    void SetEntityIndex(int index);
    EntityManager GetOwner();
    void SetOwner(EntityManager owner);
    void OnAttached();
    void OnUpdate();
    void DestroySelf();
    void OnCollision(FCollision collision, int side);
    void OnTouch(int touchEvent, bool pressed, int touchIndex);
}

public class EntityManager
{
    int m_Next;

    public EntityManager(int capacity, Camera camera, int layer)
    {
        m_Next = capacity;
    }

    public int CreateEntity(int kind)
    {
        return --m_Next;
    }

    public void DestroyEntity(int i)
    {
    }

    public void AttachBehaviour(int i, IEntityBehaviour b)
    {
        b.SetEntityIndex(i);
        b.SetOwner(this);
        b.OnAttached();
    }

    public void SetSortKey(int i, float key)
    {
    }

    public void SetTouchRadius(int i, float radius, bool consume)
    {
    }

    public int AttachSprite(int i, SpriteBatch batch, Vector3 localOffset, FFrame frame)
    {
        return batch.AddSpriteAt(localOffset, frame);
    }

    public void LinkSprite(int i, int sprite, SpriteBatch batch)
    {
    }

    public void Update()
    {
    }

    public void Dispose()
    {
    }
}
