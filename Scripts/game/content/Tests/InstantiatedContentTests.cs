using System;
using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;
using Object = VemtaEngine.Object;

// Content that the game instantiates rather than loads as a scene: the practice level, a level as
// one prefab, and the network example's player, whose animation follows the state its peers send.
class InstantiatedContentTests : IEventListener
{
    const int StartFrames = 5;

    readonly List<string> m_Heard = new List<string>();

    public void OnEvent(int eventIndex)
    {
        m_Heard.Add(EventBus.events[eventIndex].name);
    }

    // A practice start instantiates the level over whatever scene is shown: the copy holds what
    // the match finds in a level, builds the level's pools and says it is ready.
    [Test]
    IEnumerator APracticeCopyIsALevel()
    {
        IEnumerator loading = SceneLoads.Load(GameNames.Scenes.MenuBackdrop, 1);
        while (loading.MoveNext())
            yield return loading.Current;
        Assert.IsTrue(GameObject.Find(GameNames.Objects.CentralObject) == null, "the backdrop holds no level");
        GameObject prefab = Resources.Load(GameNames.Prefabs.PracticeLevel) as GameObject;
        Assert.IsTrue(prefab != null, "the practice level loads");

        m_Heard.Clear();
        EventBus.Subscribe(this, LevelReadyPoster.FlowEventKey);
        GameObject copy = (GameObject)Object.Instantiate(prefab);
        for (int frame = 0; frame < StartFrames; ++frame)
        {
            yield return 0;
            EventBus.Update();
        }
        EventBus.Unsubscribe(this);

        List<string> missing = new List<string>();
        foreach (string name in LevelObjectNames.All)
        {
            if (GameObject.Find(name) == null)
                missing.Add(name);
        }
        Assert.AreEqual("", string.Join(", ", missing.ToArray()), "level objects missing from the copy");
        Assert.IsTrue(MatchClient.Find() != null && ObjectPool.pools != null, "the copy's match client built the pools");
        Assert.IsTrue(m_Heard.Contains(GameNames.Events.LevelReadyEvent), "the copy says it is ready");
        Object.Destroy(copy);
    }

    // Every state a peer may send names a clip of the player's model, and a state set by name
    // plays that clip.
    [Test]
    IEnumerator TheNetworkPlayerPlaysEverySyncedState()
    {
        GameObject prefab = Resources.Load(GameNames.Prefabs.NetworkPlayer) as GameObject;
        Assert.IsTrue(prefab != null, "the network player loads");
        GameObject copy = (GameObject)Object.Instantiate(prefab, new Vector3(0f, 0f, 40f), Quaternion.identity);
        AnimationStateSync sync = copy.GetComponentInChildren<AnimationStateSync>();
        Assert.IsTrue(sync != null && sync.animation != null, "the model syncs its animation");
        Assert.IsTrue(copy.GetComponent<NetworkView>() != null, "the player has a network view");
        Assert.IsTrue(copy.GetComponent<CharacterMotor>() != null && copy.GetComponent<NetworkInputSender>() != null,
                      "the server's copy walks by the input its owner sends");
        List<string> missing = new List<string>();
        foreach (string state in Enum.GetNames(typeof(AnimationStateSync.Clip)))
        {
            if (sync.animation[state] == null)
                missing.Add(state);
        }
        Assert.AreEqual("", string.Join(", ", missing.ToArray()), "synced states without a clip");

        sync.SetState(GameNames.Animations.Walk);
        yield return 0;
        yield return 0;
        Assert.IsTrue(sync.animation[GameNames.Animations.Walk].enabled, "the walk plays");
        Object.Destroy(copy);
    }
}
