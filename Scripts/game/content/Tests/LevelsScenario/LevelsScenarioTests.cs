using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Each level of the game data loaded by its name, as the match set-up loads it: the named objects
// the match screens and the level's behaviours look up are there with their components, the
// level posts that it is ready, and nothing logs an error while it starts and runs for a while
// (the runner fails a test on any error or exception it logs). The first level stays up long
// enough for the scenario's frame check.
class LevelsScenarioTests : IEventListener
{
    const int LevelEventKey = 4;
    const int FirstLevelFrames = 130;
    const int LevelFrames = 45;
    const string RunnerObject = "TestRunner";

    // The levels the content holds so far, in the order they are played.
    static readonly int[] BuiltLevels = { 1, 2, 3, 4, 5, 6 };

    static readonly string[] NamedObjects =
    {
        GameNames.Objects.CentralObject, GameNames.Objects.WaveRunner, GameNames.Objects.GroupCameraObject,
        GameNames.Objects.EffectCamera, GameNames.Objects.AvatarAnchorColour0, GameNames.Objects.AvatarAnchorColour1,
        GameNames.Objects.AvatarAnchorColour2, GameNames.Objects.AvatarAnchorColour3,
        GameNames.Objects.AvatarAnchorSingle, GameNames.Objects.AvatarAnchorTwoFirst,
        GameNames.Objects.AvatarAnchorTwoOther, GameNames.Objects.Lobby, GameNames.Objects.LevelSetup,
        GameNames.Objects.TableObject, GameNames.Objects.LevelStatic, GameNames.Objects.LevelDetail,
    };

    readonly List<string> m_Heard = new List<string>();

    public void OnEvent(int eventIndex)
    {
        m_Heard.Add(EventBus.events[eventIndex].name);
    }

    static void ExpectComponent(string objectName, System.Type type)
    {
        GameObject found = GameObject.Find(objectName);
        Assert.IsTrue(found != null && found.GetComponent(type) != null, objectName + " has a " + type.Name);
    }

    static readonly string[,] Avatars =
    {
        { GameNames.Prefabs.Avatar0, GameNames.Objects.AvatarAnchorColour0 },
        { GameNames.Prefabs.Avatar1, GameNames.Objects.AvatarAnchorColour1 },
        { GameNames.Prefabs.Avatar2, GameNames.Objects.AvatarAnchorColour2 },
        { GameNames.Prefabs.Avatar2Legacy, GameNames.Objects.AvatarAnchorColour2 },
        { GameNames.Prefabs.Avatar3, GameNames.Objects.AvatarAnchorColour3 },
    };

    // Each avatar placed on its seat's anchor: its parts find their bones, muzzle and flashes, and
    // it stands there a while without an error.
    IEnumerator SeatEveryAvatar()
    {
        List<GameObject> seated = new List<GameObject>();
        for (int i = 0; i < Avatars.GetLength(0); ++i)
        {
            GameObject prefab = Resources.Load(Avatars[i, 0]) as GameObject;
            Assert.IsTrue(prefab != null, Avatars[i, 0] + " loads");
            Transform anchor = GameObject.Find(Avatars[i, 1]).transform;
            GameObject avatar = (GameObject)Object.Instantiate(prefab, anchor.position, anchor.rotation);
            // Prefabs are saved dormant, since an asset's objects are live once it loads; a copy
            // comes in awake, with its whole hierarchy.
            Assert.IsTrue(avatar.active, Avatars[i, 0] + " comes in active");
            seated.Add(avatar);
        }
        for (int frame = 0; frame < LevelFrames; ++frame)
            yield return 0;
        for (int i = 0; i < seated.Count; ++i)
        {
            WeaponBase weapon = seated[i].GetComponent<WeaponBase>();
            Assert.IsTrue(weapon != null && weapon.mainMuzzle != null, Avatars[i, 0] + ": the weapon found its muzzle");
            Assert.IsTrue(weapon.model.active && weapon.mainMuzzle.gameObject.active, Avatars[i, 0] + ": its model is shown");
            Assert.IsTrue(weapon.flashObjects[0] != null && !weapon.flashObjects[0].active,
                          Avatars[i, 0] + ": the flashes are found and hidden");
            Assert.IsTrue(seated[i].GetComponent<HeadingFollower>() != null && seated[i].GetComponent<AimLine>() != null,
                          Avatars[i, 0] + ": it moves and aims");
            Assert.AreEqual(1, seated[i].GetComponent<AvatarTally>().tally, Avatars[i, 0] + ": its tally");
            Assert.IsTrue(seated[i].CompareTag(GameNames.Tags.Player), Avatars[i, 0] + ": tagged as a player");
        }
        Debug.Log("Avatars seated: " + seated.Count);
    }

    static readonly string[] Effects =
    {
        GameNames.Prefabs.ArrivalEffect, GameNames.Prefabs.BonusEffect, GameNames.Prefabs.DeathEffectA,
        GameNames.Prefabs.DeathEffectB, GameNames.Prefabs.DeathEffectC, GameNames.Prefabs.DeathEffectD,
        GameNames.Prefabs.HitEffectA, GameNames.Prefabs.HitEffectB, GameNames.Prefabs.PickupTaken,
        GameNames.Prefabs.ReviveEffect, GameNames.Prefabs.ScoreTaken, GameNames.Prefabs.ScreenEffect,
        GameNames.Prefabs.Vanish,
    };

    // The behaviours place an effect and forget it: each shows and then removes itself.
    IEnumerator ShowEveryEffect()
    {
        List<GameObject> shown = new List<GameObject>();
        foreach (string path in Effects)
        {
            GameObject prefab = Resources.Load(path) as GameObject;
            Assert.IsTrue(prefab != null, path + " loads");
            GameObject effect = (GameObject)Object.Instantiate(prefab, Vector3.zero, Quaternion.identity);
            Assert.IsTrue(effect.active && effect.GetComponent<Renderer>() != null, path + " shows");
            shown.Add(effect);
        }
        for (int frame = 0; frame < LevelFrames; ++frame)
            yield return 0;
        for (int i = 0; i < shown.Count; ++i)
            Assert.IsTrue(shown[i] == null, Effects[i] + " removed itself");
    }

    [Test]
    IEnumerator EveryLevelLoadsByNameWithItsNamedObjects()
    {
        // The runner lives in the first scene, which a level load would otherwise end.
        Object.DontDestroyOnLoad(GameObject.Find(RunnerObject));
        EventBus.Subscribe(this, LevelEventKey);
        for (int i = 0; i < BuiltLevels.Length; ++i)
        {
            string scene = LevelTables.PrefsKey(BuiltLevels[i]);
            m_Heard.Clear();
            Application.LoadLevel(scene);
            int frames = i == 0 ? FirstLevelFrames : LevelFrames;
            for (int frame = 0; frame < frames; ++frame)
            {
                yield return 0;
                EventBus.Update();
            }
            Assert.AreEqual(scene, Application.loadedLevelName, "the level loaded by name");
            List<string> missing = new List<string>();
            foreach (string name in NamedObjects)
            {
                if (GameObject.Find(name) == null)
                    missing.Add(name);
            }
            Assert.AreEqual("", string.Join(", ", missing.ToArray()), scene + ": named objects missing");
            ExpectComponent(GameNames.Objects.CentralObject, typeof(MatchClient));
            ExpectComponent(GameNames.Objects.CentralObject, typeof(ProgressMeter));
            ExpectComponent(GameNames.Objects.CentralObject, typeof(DropDirector));
            ExpectComponent(GameNames.Objects.CentralObject, typeof(LevelReadyPoster));
            GameObject runner = GameObject.Find(GameNames.Objects.WaveRunner);
            Assert.IsTrue(runner.GetComponent<WaveSequence>() != null || runner.GetComponent<EndlessWaves>() != null,
                          scene + ": the wave runner runs waves");
            ExpectComponent(GameNames.Objects.GroupCameraObject, typeof(GroupCamera));
            ExpectComponent(GameNames.Objects.Lobby, typeof(LobbyDisplay));
            ExpectComponent(GameNames.Objects.LevelSetup, typeof(LevelSetup));
            ExpectComponent(GameNames.Objects.TableObject, typeof(NotifierTable));
            Assert.IsTrue(m_Heard.Contains(GameNames.Events.LevelReadyEvent), scene + " posts that it is ready");
            if (i == 0)
            {
                IEnumerator seated = SeatEveryAvatar();
                while (seated.MoveNext())
                    yield return seated.Current;
                IEnumerator shown = ShowEveryEffect();
                while (shown.MoveNext())
                    yield return shown.Current;
            }
            Debug.Log("Level " + BuiltLevels[i] + " (" + scene + ") loaded with its " + NamedObjects.Length +
                      " named objects");
        }
        EventBus.Unsubscribe(this);
    }
}
