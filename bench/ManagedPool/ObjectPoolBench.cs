using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VemtaEngine;

// Hands every pooled object out and takes it back through the object pool against a plain loop
// doing the same engine work on the same number of objects (place, turn, activate, tell the
// ticket; park, deactivate); prints the median time of each side's round and quits. The sides
// alternate over a few rounds so that a busy machine disturbs both alike.
public class ObjectPoolBench : MonoBehaviour
{
    public int warmUpRounds = 3;
    public int measuredRounds = 15;

    readonly System.Diagnostics.Stopwatch m_Clock = new System.Diagnostics.Stopwatch();

    IEnumerator Start()
    {
        yield return 0;
        ObjectPool.Init();
        var members = new List<PooledObject>(900);
        for (int kind = 0; kind < ObjectPool.KindCount; ++kind)
            members.AddRange(ObjectPool.pools[(PoolableType)kind].members);
        GameObject[] plain = MakePlainObjects();
        var plainFree = new bool[plain.Length];
        List<double> poolRounds = new List<double>(), loopRounds = new List<double>();
        for (int round = 0; round < warmUpRounds + measuredRounds; ++round)
        {
            m_Clock.Reset();
            m_Clock.Start();
            for (int kind = 0; kind < ObjectPool.KindCount; ++kind)
            {
                int count = ObjectPool.capacities[(PoolableType)kind];
                for (int i = 0; i < count; ++i)
                    ObjectPool.Spawn((PoolableType)kind, new Vector3(i, 0f, kind), Quaternion.identity);
            }
            foreach (PooledObject member in members)
                member.ReturnToPool();
            m_Clock.Stop();
            if (round >= warmUpRounds)
                poolRounds.Add(m_Clock.Elapsed.TotalMilliseconds);
            yield return 0;

            m_Clock.Reset();
            m_Clock.Start();
            for (int i = 0; i < plain.Length; ++i)
            {
                GameObject o = plain[i];
                plainFree[i] = false;
                o.transform.position = new Vector3(i, 0f, 0f);
                o.transform.rotation = Quaternion.identity;
                o.SetActiveRecursively(true);
                o.SendMessage(GameNames.Messages.OnSpawned, new PoolTicket(PoolableType.Enemy0, i), SendMessageOptions.DontRequireReceiver);
            }
            for (int i = 0; i < plain.Length; ++i)
            {
                GameObject o = plain[i];
                o.transform.position = ObjectPool.parkPosition;
                o.SetActiveRecursively(false);
                plainFree[i] = true;
            }
            m_Clock.Stop();
            if (round >= warmUpRounds)
                loopRounds.Add(m_Clock.Elapsed.TotalMilliseconds);
            yield return 0;
        }
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("ObjectPoolBench objects " + plain.Length + " pool_ms " + Median(poolRounds).ToString("F4", invariant) +
                  " loop_ms " + Median(loopRounds).ToString("F4", invariant));
        Application.Quit();
    }

    // As many objects as the pools hold, from the same prefabs, parked inactive.
    static GameObject[] MakePlainObjects()
    {
        var made = new List<GameObject>(900);
        for (int kind = 0; kind < ObjectPool.KindCount; ++kind)
        {
            Object prefab = Resources.Load(ObjectPool.prefabPaths[(PoolableType)kind]);
            for (int i = 0; i < ObjectPool.capacities[(PoolableType)kind]; ++i)
            {
                var o = (GameObject)Object.Instantiate(prefab);
                o.SetActiveRecursively(false);
                o.transform.position = ObjectPool.parkPosition;
                made.Add(o);
            }
        }
        return made.ToArray();
    }

    static double Median(List<double> values)
    {
        values.Sort();
        return values.Count == 0 ? 0.0 : values[values.Count / 2];
    }
}
