using System.Collections.Generic;
using VemtaEngine;

// Pools of pre-made objects, one per PoolableType, built when a level starts; in a networked
// match the pools are off and the server makes and destroys each object through the network.
public static class ObjectPool
{
    public const int KindCount = 19;

    public static bool usePools = true;
    public static Dictionary<PoolableType, int> capacities = NormalCapacities();
    public static Dictionary<PoolableType, string> prefabPaths = NormalPrefabPaths();
    public static Vector3 parkPosition = new Vector3(-9999f, -9999f, -9999f);
    public static Dictionary<PoolableType, SinglePool> pools;
    public static GameObject root;
    public static Dictionary<int, GameObject> looseObjects;
    public static int nextLooseId = 1;

    static Dictionary<PoolableType, int> NormalCapacities()
    {
        int[] capacity = { 20, 20, 20, 30, 20, 110, 20, 30, 50, 20, 30, 150, 3, 30, 30, 110, 110, 20, 20 };
        var table = new Dictionary<PoolableType, int>(KindCount);
        for (int kind = 0; kind < KindCount; ++kind)
            table[(PoolableType)kind] = capacity[kind];
        return table;
    }

    static Dictionary<PoolableType, string> NormalPrefabPaths()
    {
        string[] paths =
        {
            GameNames.Prefabs.Pool00, GameNames.Prefabs.Pool01, GameNames.Prefabs.Pool02, GameNames.Prefabs.Pool03,
            GameNames.Prefabs.Pool04, GameNames.Prefabs.Pool05, GameNames.Prefabs.Pool06, GameNames.Prefabs.Pool07,
            GameNames.Prefabs.Pool08, GameNames.Prefabs.Pool09, GameNames.Prefabs.Pool10, GameNames.Prefabs.Pool11,
            GameNames.Prefabs.Pool12, GameNames.Prefabs.Pool13, GameNames.Prefabs.Pool14, GameNames.Prefabs.Pool15,
            GameNames.Prefabs.Pool16, GameNames.Prefabs.Pool17, GameNames.Prefabs.Pool18,
        };
        var table = new Dictionary<PoolableType, string>(KindCount);
        for (int kind = 0; kind < KindCount; ++kind)
            table[(PoolableType)kind] = paths[kind];
        return table;
    }

    static void UseLowEndTables()
    {
        capacities[PoolableType.Enemy0] = 15;
        capacities[PoolableType.Enemy2] = 15;
        capacities[PoolableType.Enemy1] = 15;
        capacities[PoolableType.Enemy18] = 15;
        capacities[PoolableType.Minion] = 15;
        capacities[PoolableType.Enemy3] = 15;
        capacities[PoolableType.MinionNest] = 10;
        capacities[PoolableType.HeatShell] = 100;
        prefabPaths[PoolableType.Enemy0] = GameNames.Prefabs.Pool00Low;
        prefabPaths[PoolableType.Enemy2] = GameNames.Prefabs.Pool02Low;
        prefabPaths[PoolableType.Enemy1] = GameNames.Prefabs.Pool01Low;
        prefabPaths[PoolableType.Spare] = GameNames.Prefabs.Pool08Low;
        prefabPaths[PoolableType.Minion] = GameNames.Prefabs.Pool17Low;
        prefabPaths[PoolableType.Enemy3] = GameNames.Prefabs.Pool03Low;
        prefabPaths[PoolableType.Enemy18] = GameNames.Prefabs.Pool18Low;
    }

    // The running match, reached from the scene's root object; null when there is none.
    public static MatchController CurrentMatch()
    {
        GameObject rootObject = GameObject.Find(GameNames.Objects.Root);
        if (rootObject == null)
            return null;
        GameRoot gameRoot = rootObject.GetComponent<GameRoot>();
        return gameRoot != null ? gameRoot.GetMatch() : null;
    }

    static bool Networked()
    {
        MatchController match = CurrentMatch();
        return match != null && match.networked;
    }

    // Once per level, before anything is spawned.
    public static void Init()
    {
        if (ScreenHost.LowDetail)
            UseLowEndTables();
        pools = new Dictionary<PoolableType, SinglePool>(KindCount);
        root = new GameObject(GameNames.Objects.PoolRoot);
        usePools = !Networked();
        if (usePools)
            BuildPools();
        else
            looseObjects = new Dictionary<int, GameObject>();
    }

    public static void BuildPools()
    {
        for (int kind = 0; kind < KindCount; ++kind)
        {
            var type = (PoolableType)kind;
            string path = prefabPaths[type];
            GameObject prefab = Resources.Load(path) as GameObject;
            // A prefab that cannot be loaded leaves its kind with an empty pool: its spawns are
            // refused as exhausted rather than failing the whole level.
            int n = prefab != null ? capacities[type] : 0;
            if (prefab == null)
                Debug.LogError(GameNames.Logs.PoolPathUnloadable + path);
            var pool = new SinglePool(n);
            Debug.Log(GameNames.Logs.PoolBuilt + n + " " + type);
            for (int i = 0; i < n; ++i)
            {
                var made = (GameObject)Object.Instantiate(prefab);
                made.SetActiveRecursively(false);
                made.transform.position = parkPosition;
                made.transform.parent = root.transform;
                pool.objects[i] = made;
                pool.members[i] = made.GetComponent<PooledObject>();
                GameAssert.Check(pool.members[i] != null);
                pool.free[i] = true;
            }
            pools[type] = pool;
        }
    }

    static bool KnownKind(PoolableType type)
    {
        if ((int)type >= 0 && (int)type < KindCount)
            return true;
        Debug.LogError(GameNames.Logs.PoolKindOutOfRange + (int)type);
        return false;
    }

    public static GameObject Spawn(PoolableType type, Vector3 position, Quaternion rotation)
    {
        if (!KnownKind(type))
            return null;
        if (usePools)
            return SpawnPooled(type, position, rotation);
        if (Networked())
        {
            if (!Network.isServer)
            {
                Debug.Log(GameNames.Logs.PoolClientSpawn + (int)type);
                return null;
            }
            Object prefab = Resources.Load(prefabPaths[type]);
            if (prefab == null)
            {
                Debug.LogError(GameNames.Logs.PoolPathUnloadable + prefabPaths[type]);
                return null;
            }
            Debug.Log(GameNames.Logs.PoolNetworkSpawn + (int)type);
            return Network.Instantiate(prefab, position, rotation, 0) as GameObject;
        }
        return SpawnLoose(type, position, rotation);
    }

    static GameObject SpawnPooled(PoolableType type, Vector3 position, Quaternion rotation)
    {
        SinglePool pool;
        if (pools == null || !pools.TryGetValue(type, out pool))
        {
            Debug.LogError(GameNames.Logs.PoolNotReady + (int)type);
            return null;
        }
        if (pool.available < 1)
        {
            // A gun held down meets an empty pool every shot: the first refusal of a level says
            // so, with the pool's size, and the rest are counted quietly.
            if (pool.refused == 0)
                Debug.Log(GameNames.Logs.PoolExhausted + (int)type + " (all " + pool.capacity + " in use)");
            pool.refused += 1;
            return null;
        }
        pool.available -= 1;
        pool.free[pool.next] = false;
        var ticket = new PoolTicket(type, pool.next);
        GameObject spawned = pool.objects[ticket.index];
        spawned.transform.position = position;
        spawned.transform.rotation = rotation;
        spawned.SetActiveRecursively(true);
        GameAssert.Check(spawned.active);
        spawned.SendMessage(GameNames.Messages.OnSpawned, ticket, SendMessageOptions.DontRequireReceiver);
        for (int step = 1; step <= pool.capacity; ++step)
        {
            int slot = (ticket.index + step) % pool.capacity;
            if (pool.free[slot])
            {
                pool.next = slot;
                break;
            }
        }
        return spawned;
    }

    // What the level's pools refused, a line per kind that ran out, once: the level's end calls
    // it, and the counts start again from nothing.
    public static void ReportRefused()
    {
        if (pools == null)
            return;
        foreach (KeyValuePair<PoolableType, SinglePool> entry in pools)
        {
            SinglePool pool = entry.Value;
            if (pool.refused == 0)
                continue;
            Debug.Log(GameNames.Logs.PoolRefusedCount + (int)entry.Key + ": " + pool.refused + " (" + pool.capacity
                      + " in the pool)");
            pool.refused = 0;
        }
    }

    static GameObject SpawnLoose(PoolableType type, Vector3 position, Quaternion rotation)
    {
        Object prefab = Resources.Load(prefabPaths[type]);
        if (prefab == null)
        {
            Debug.LogError(GameNames.Logs.PoolPathUnloadable + prefabPaths[type]);
            return null;
        }
        var made = Object.Instantiate(prefab, position, rotation) as GameObject;
        if (made == null)
        {
            Debug.LogError(GameNames.Logs.PoolPathUnloadable + prefabPaths[type]);
            return null;
        }
        if (looseObjects == null)
            looseObjects = new Dictionary<int, GameObject>();
        nextLooseId += 1;
        var ticket = new PoolTicket(type, nextLooseId);
        made.SendMessage(GameNames.Messages.OnSpawned, ticket, SendMessageOptions.DontRequireReceiver);
        looseObjects[ticket.index] = made;
        return made;
    }

    public static void Release(PoolTicket ticket)
    {
        if (!KnownKind(ticket.type))
            return;
        if (usePools)
        {
            ReleasePooled(ticket);
            return;
        }
        GameObject loose;
        if (looseObjects == null || !looseObjects.TryGetValue(ticket.index, out loose))
        {
            Debug.LogError(GameNames.Logs.PoolTicketUnknown + ticket);
            return;
        }
        if (Networked())
        {
            if (!Network.isServer)
                return;
            if (loose != null)
                Network.Destroy(loose);
        }
        else if (loose != null)
            Object.Destroy(loose);
        looseObjects.Remove(ticket.index);
    }

    static void ReleasePooled(PoolTicket ticket)
    {
        SinglePool pool;
        if (pools == null || !pools.TryGetValue(ticket.type, out pool) || ticket.index < 0 || ticket.index >= pool.capacity)
        {
            Debug.LogError(GameNames.Logs.PoolTicketUnknown + ticket);
            return;
        }
        // A slot already in the pool must not be counted again: that would hand its object out
        // twice.
        if (pool.free[ticket.index])
        {
            Debug.LogError(GameNames.Logs.PoolFreeSlotReleased + ticket);
            return;
        }
        GameObject released = pool.objects[ticket.index];
        released.transform.position = parkPosition;
        released.SetActiveRecursively(false);
        pool.free[ticket.index] = true;
        if (pool.available == 0)
            pool.next = ticket.index;
        pool.available += 1;
    }
}
