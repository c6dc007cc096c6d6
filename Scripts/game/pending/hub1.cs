// Declarations another share of the game defines; removed when both land.
using System.Collections.Generic;
using VemtaEngine;

public interface IEventListener
{
    void OnEvent(int eventIndex);
}

public struct CEvent
{
    public int key;
    public string name;
}

public static class EventBus
{
    public static CEvent[] events = new CEvent[0];
    public static void Subscribe(IEventListener listener, int key) { }
    public static void Send(int key, string name) { }
}

public class SlotAllocator
{
    public SlotAllocator(int capacity) { }
    public int AllocateEmpty() { return -1; }
    public int Allocate(int value) { return -1; }
    public void Free(int slot) { }
    public void Release(int slot) { }
}

public class MatchController
{
    public bool running;
    public bool networked;
    public int liveEnemies;
    public List<GameObject> players = new List<GameObject>(4);
    public SlotAllocator notifiers = new SlotAllocator(16);
    public EntityManager entities;

    public MatchController(ScreenHost host, Camera camera) { }
    public int GetSlotField(int slot) { return 0; }
    public void PlayerEvent(int eventNumber, GameObject player) { }
    public void MarkPlayerDone(GameObject player, int value) { }
    public void ForwardToSlot(GameObject player, int value) { }
    public void AddToSlot(GameObject player, int value) { }
    public void SetSlotTarget(GameObject player, object target) { }
    public void ClearSlotFlag(int slot) { }
    public void SetSlotFlag(int slot) { }
    public void NotifyController(object value) { }
    public void NotifyObject(GameObject value) { }
    public void Refresh() { }
    public void RemovePlayer(GameObject player) { }
    public Vector3 PlayerScreenOffset(GameObject player) { return new Vector3(2000f, 0f, 0f); }

    public GameObject GetPlayer(int slot)
    {
        return slot >= 0 && slot < players.Count ? players[slot] : null;
    }
}

public class ScreenHost
{
    public static int ObjectBudget = 15;
    public static bool LowDetail;
    public static bool LegacyOs;
    public MatchController match;

    public MatchController GetMatch() { return match; }
}

public class GameRoot : MonoBehaviour
{
    public ScreenHost screenHost;

    public MatchController GetMatch() { return screenHost != null ? screenHost.GetMatch() : null; }
}

// The entity records of a match's entity manager; only the active byte is read here.
public struct FSpriteRef
{
    public int spriteIndex;
    public SpriteBatch batch;
}

public struct FVisual
{
    public int spriteCount;
    public FSpriteRef[] sprites;
    public GameObject gameObject;
}

public struct FEntity
{
    public bool active;
    public bool hasVisual;
    public FVisual visual;
}

public class EntityManager
{
    public FEntity[] entities;
    public int capacity;
}

public class SpawnStep : MonoBehaviour
{
    public virtual bool OnChildGone(GameObject child) { return false; }
}

public class EnemyWave
{
    public int waveIndex;
    public virtual bool RemoveEnemy(GameObject enemy) { return false; }
}

public class CameraFacer : MonoBehaviour
{
    public void SetEuler(Vector3 euler) { }
}
