using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The game-enemies test scene (Data/Tests/GameEnemies): a floor walled on four sides (walls on
// layer 15), the root object and a prefab for every pool path; the enemy shot's prefab (kind 8)
// carries a projectile and a rigid body; "Chaser Clips" is a model whose Animation plays walk and
// attack. Enemies are assembled here from their components.
public static class EnemyFixture
{
    // The central object with a match client that does not start (it would build the pools) and
    // a dormant director registry.
    public static MatchClient CentralObject(bool running)
    {
        GameObject central = Fixture.Create(GameNames.Objects.CentralObject);
        MatchClient client = central.AddComponent<MatchClient>();
        client.enabled = false;
        client.controller = new MatchController(null, null);
        client.controller.running = running;
        GameObject directorObject = Fixture.Create(GameNames.Objects.EnemyDirector);
        directorObject.active = false;
        client.director = directorObject.AddComponent<EnemyDirector>();
        return client;
    }

    // An enemy body of the type with the attack module T, set up as the pool's activation does:
    // the components are added while the object is inactive, then it is activated.
    public static EnemyController Enemy<T>(int type, System.Action<GameObject> before) where T : Component
    {
        GameObject enemy = Fixture.Create("Enemy " + type);
        enemy.active = false;
        enemy.AddComponent<Rigidbody>();
        enemy.AddComponent<BoxCollider>();
        GameObject shown = Fixture.Create("Shown");
        shown.transform.parent = enemy.transform;
        shown.tag = GameNames.Tags.Body;
        shown.AddComponent("MeshRenderer");
        enemy.AddComponent<Health>();
        enemy.AddComponent<T>();
        enemy.AddComponent<LifeRecorder>();
        EnemyController controller = enemy.AddComponent<EnemyController>();
        controller.enemyType = type;
        if (before != null)
            before(enemy);
        enemy.SetActiveRecursively(true);
        return controller;
    }

    public static EnemyController Enemy(int type)
    {
        return Enemy<MeleeAttack>(type, null);
    }

    // Builds the pools with only the given kinds filled; the returned action removes them and
    // puts the pool's tables back.
    public static System.Action Pools(Dictionary<PoolableType, int> sizes)
    {
        var capacities = new Dictionary<PoolableType, int>(ObjectPool.capacities);
        foreach (PoolableType kind in capacities.Keys)
            ObjectPool.capacities[kind] = sizes.ContainsKey(kind) ? sizes[kind] : 0;
        ObjectPool.Init();
        return () =>
        {
            if (ObjectPool.root != null)
                Object.Destroy(ObjectPool.root);
            ObjectPool.capacities = capacities;
        };
    }

    public static int Count(string name)
    {
        int found = 0;
        foreach (Object o in Object.FindObjectsOfType(typeof(Transform)))
        {
            if (((Transform)o).gameObject.name == name)
                ++found;
        }
        return found;
    }
}

// Counts the messages an enemy sends to its own object when it leaves the match.
public class LifeRecorder : MonoBehaviour
{
    public int drops;
    public int returns;
    public float returnedAt = -1f;
    public int bitesDone;

    public void Drop() { ++drops; }

    public void ReturnToPool()
    {
        ++returns;
        returnedAt = Time.time;
    }

    public void OnBiteDone() { ++bitesDone; }
    public void OnFireCue() { }
    public void OnAttackCue() { }
}
