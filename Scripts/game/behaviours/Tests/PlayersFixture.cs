using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The game-players test scene (Data/Tests/GamePlayers): the root object whose GameRoot holds the
// match, the effect camera, and an inactive prefab for every pool path.
public static class PlayersFixture
{
    public const int NormalPoolObjects = 843;
    public const int LowEndPoolObjects = 743;

    // A fresh match on the root object's screen host, as the screens would start one.
    public static MatchController InstallMatch(bool networked)
    {
        GameObject rootObject = GameObject.Find(GameNames.Objects.Root);
        Assert.IsNotNull(rootObject, "the scene's root object");
        GameRoot root = rootObject.GetComponent<GameRoot>();
        if (root.screenHost == null)
            root.screenHost = new ScreenHost();
        var match = new MatchController(root.screenHost, null);
        match.networked = networked;
        root.screenHost.match = match;
        return match;
    }

    // Builds the pools as a level start does on the given device; the returned action removes
    // them and puts the device flag and the pool's tables back.
    public static System.Action BuildPools(bool lowEnd)
    {
        var capacities = new Dictionary<PoolableType, int>(ObjectPool.capacities);
        var paths = new Dictionary<PoolableType, string>(ObjectPool.prefabPaths);
        bool wasLowEnd = ScreenHost.LowDetail;
        ScreenHost.LowDetail = lowEnd;
        ObjectPool.Init();
        return () =>
        {
            if (ObjectPool.root != null)
                Object.Destroy(ObjectPool.root);
            ObjectPool.capacities = capacities;
            ObjectPool.prefabPaths = paths;
            ScreenHost.LowDetail = wasLowEnd;
        };
    }

    // An object whose behaviours do not start: the tests call their operations directly.
    public static T Dormant<T>(string name) where T : Component
    {
        GameObject holder = Fixture.Create(name);
        holder.active = false;
        return holder.AddComponent<T>();
    }
}
