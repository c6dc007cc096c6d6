using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using VemtaEngine;
using VemtaTesting;

// Everything the game's names table points at is in the game data: played on the game's own data
// folder, so a path, tag or axis the code names but the content lacks fails here rather than in a
// match. Each test gathers every fault before failing, so one run lists them all.
class ContentCompletenessTests
{
    // The resource families and the class each of their paths loads as. Fonts are a base path with
    // two suffixes: the glyph description and the material of the glyph atlas.
    static readonly Dictionary<string, Type> ResourceFamilies = new Dictionary<string, Type>
    {
        { "Sounds", typeof(AudioClip) },
        { "Music", typeof(AudioClip) },
        { "Materials", typeof(Material) },
        { "Textures", typeof(Texture2D) },
        { "Fonts", null },
        { "Prefabs", typeof(GameObject) },
        { "Clips", typeof(AnimationClip) },
    };

    // Members of the resource families that are not paths: parts the code joins into paths or
    // reads in the glyph descriptions, a shader property, and the names of level materials that the
    // low-end swap matches.
    static readonly string[] NotPaths =
    {
        "Fonts.CharacterKeyword", "Fonts.CommonKeyword", "Fonts.DescriptionSuffix", "Fonts.KeyHeight",
        "Fonts.KeyWidth", "Fonts.KeyX", "Fonts.KeyXAdvance", "Fonts.KeyXOffset", "Fonts.KeyY", "Fonts.KeyYOffset",
        "Fonts.MaterialSuffix", "Sounds.SoundBankPrefix", "Sounds.VoiceBankPrefix",
        "Materials.ColorProperty", "Materials.LowEndSwapA", "Materials.LowEndSwapB", "Materials.LowEndSwapC",
    };

    // What a later stage of the content adds: whole families and single members. Each entry is
    // turned on by deleting it here; one that already loads fails the test, so none stays unchecked.
    static readonly string[] NotYetChecked = { };

    // The scenes the game data does not hold: the first scene, whose place the test runner takes
    // in this data, and the network example's three, which play from the example's own data, where
    // the lobby is the first scene.
    static readonly string[] ScenesElsewhere =
    {
        "Scenes.First", "Scenes.Disconnected", "Scenes.NetworkExampleArena", "Scenes.NetworkLobby",
    };

    static readonly string[] PeerDemoObjects =
    {
        GameNames.Objects.GameKitManager, GameNames.Objects.PeerDemoListener, GameNames.Objects.PeerStatusLine,
        GameNames.Objects.PeerMessageLine, GameNames.Objects.MarkerHolder,
    };

    // Names of prefab objects: the parts behaviours find below their own object, and the hook's
    // head, the root of its prefab.
    static readonly string[] PrefabParts =
    {
        GameNames.Objects.Muzzle, GameNames.Objects.SecondMuzzle, GameNames.Objects.Smoke, GameNames.Objects.Glow,
        GameNames.Objects.UpperBody, GameNames.Objects.BoneMixing, GameNames.Objects.EjectionPoint,
        GameNames.Objects.ModelAnchor, GameNames.Objects.HookAnchorChild, GameNames.Objects.HookRope,
        GameNames.Objects.HookHead, GameNames.Objects.SecondSmoke, GameNames.Objects.SecondGlow,
        GameNames.Objects.RendererToggleObject,
    };

    // Names no content has to hold: the first scene's (the Root scenario plays that scene),
    // objects the code makes and names itself, parts of names it joins, a component and a field
    // name, the example's peer test listener (named by its own class), and optional look-ups that
    // do without: the hook's scene anchor, the old-system extras and a route's mover (no level runs
    // a route).
    static readonly string[] ObjectsNotInContent =
    {
        GameNames.Objects.Root, GameNames.Objects.SceneCamera, GameNames.Objects.KeptSecond,
        GameNames.Objects.ReturnToMenuTarget,
        GameNames.Objects.EnemyDirector, GameNames.Objects.EntityRoot, GameNames.Objects.PoolRoot,
        GameNames.Objects.PromptRunner, GameNames.Objects.SpriteBatchMesh, GameNames.Objects.SpriteBatchScratch,
        GameNames.Objects.SpriteCamera, GameNames.Objects.BakedText,
        GameNames.Objects.MatchBackBatch, GameNames.Objects.MatchFrontBatch, GameNames.Objects.MatchTextBatch,
        GameNames.Objects.MatchBatchScratch, GameNames.Objects.MatchScreenName, GameNames.Objects.MenuBackBatch,
        GameNames.Objects.MenuPictureBatch, GameNames.Objects.MenuTextBatch, GameNames.Objects.MenuBatchScratch,
        GameNames.Objects.MenuScreenName,
        GameNames.Objects.EntityObjectPrefix, GameNames.Objects.EntityObjectSuffix, GameNames.Objects.FlashPrefix,
        GameNames.Objects.FlashFallbackPrefix,
        GameNames.Objects.SyncWatchedComponent, GameNames.Objects.SyncWatchedField,
        GameNames.Objects.PeerListener,
        GameNames.Objects.HookAnchor, GameNames.Objects.LegacyExtras, GameNames.Objects.Mover,
    };

    // The seats whose input names are the seat prefix, the seat index and one of the suffixes.
    const int SeatCount = 4;
    static readonly string[] SeatAxisSuffixes =
    {
        GameNames.Axes.AttackSuffix, GameNames.Axes.MoveXSuffix, GameNames.Axes.MoveYSuffix,
        GameNames.Axes.AimXSuffix, GameNames.Axes.AimYSuffix,
    };

    struct Member
    {
        public string family;
        public string name;
        public object value;

        public string Key { get { return family + "." + name; } }
    }

    static List<Member> Members(string family)
    {
        List<Member> members = new List<Member>();
        Type type = typeof(GameNames).GetNestedType(family, BindingFlags.Public);
        if (type == null)
            return members;
        foreach (FieldInfo field in type.GetFields(BindingFlags.Public | BindingFlags.Static))
        {
            if (field.IsLiteral)
                members.Add(new Member { family = family, name = field.Name, value = field.GetRawConstantValue() });
        }
        return members;
    }

    static List<string> Families()
    {
        List<string> families = new List<string>();
        foreach (Type type in typeof(GameNames).GetNestedTypes(BindingFlags.Public))
            families.Add(type.Name);
        return families;
    }

    static bool Pending(Member member)
    {
        return Array.IndexOf(NotYetChecked, member.family) >= 0 || Array.IndexOf(NotYetChecked, member.Key) >= 0;
    }

    static void FailWith(List<string> faults, string what)
    {
        if (faults.Count > 0)
            Assert.Fail(what + " (" + faults.Count + "):\n  " + string.Join("\n  ", faults.ToArray()));
    }

    // The paths a member names and the class each loads as.
    static List<KeyValuePair<string, Type>> Paths(Member member)
    {
        List<KeyValuePair<string, Type>> paths = new List<KeyValuePair<string, Type>>();
        string path = (string)member.value;
        Type type = ResourceFamilies[member.family];
        if (type != null)
        {
            paths.Add(new KeyValuePair<string, Type>(path, type));
            return paths;
        }
        paths.Add(new KeyValuePair<string, Type>(path + GameNames.Fonts.DescriptionSuffix, typeof(TextAsset)));
        paths.Add(new KeyValuePair<string, Type>(path + GameNames.Fonts.MaterialSuffix, typeof(Material)));
        return paths;
    }

    static string LoadFault(string path, Type type)
    {
        VemtaEngine.Object loaded = Resources.Load(path);
        if (loaded == null)
            return "missing";
        if (!type.IsInstanceOfType(loaded))
            return "a " + loaded.GetType().Name + ", not a " + type.Name;
        return null;
    }

    [Test]
    void EveryResourcePathLoadsAsItsClass()
    {
        List<string> faults = new List<string>();
        int loaded = 0;
        foreach (string family in ResourceFamilies.Keys)
        {
            List<Member> members = Members(family);
            if (members.Count == 0)
                faults.Add(family + ": the names table has no such family");
            foreach (Member member in members)
            {
                if (Array.IndexOf(NotPaths, member.Key) >= 0 || Pending(member))
                    continue;
                foreach (KeyValuePair<string, Type> path in Paths(member))
                {
                    string fault = LoadFault(path.Key, path.Value);
                    if (fault != null)
                        faults.Add(member.Key + " \"" + path.Key + "\": " + fault);
                    else
                        ++loaded;
                }
            }
        }
        FailWith(faults, "resource paths that do not load as their class");
        Assert.IsTrue(loaded > 0, "no resource was checked");
    }

    // The character banks join their clips' paths from the bank names: every path of every seat
    // colour's sounds and voice lines, and the lines all colours share, loads as a clip of its own.
    [Test]
    void EveryCharacterBankClipLoads()
    {
        CharacterSoundBank sounds = new CharacterSoundBank(null);
        CharacterVoiceBank voices = new CharacterVoiceBank(null);
        List<string> paths = new List<string>();
        foreach (Dictionary<int, string> map in new[] { sounds.colour0, sounds.colour1, sounds.colour2, sounds.colour3,
                                                        voices.colour0, voices.colour1, voices.colour2, voices.colour3 })
            paths.AddRange(map.Values);
        for (int key = 0; key < CharacterSoundBank.KeyCount; ++key)
        {
            if (CharacterVoiceBank.IsShared(key))
                paths.Add(voices.prefix + SoundBankParts.SharedEntry(key));
        }
        List<string> faults = new List<string>();
        Dictionary<string, string> seen = new Dictionary<string, string>();
        foreach (string path in paths)
        {
            string fault = LoadFault(path, typeof(AudioClip));
            if (fault != null)
                faults.Add("\"" + path + "\": " + fault);
            if (seen.ContainsKey(path.ToLowerInvariant()))
                faults.Add("\"" + path + "\": two bank entries share it");
            seen[path.ToLowerInvariant()] = path;
        }
        FailWith(faults, "bank clips that do not load");
    }

    // A pending entry that loads means its content landed: its check must be turned on.
    [Test]
    void NothingPendingAlreadyLoads()
    {
        List<string> faults = new List<string>();
        foreach (string family in Families())
        {
            foreach (Member member in Members(family))
            {
                string path = member.value as string;
                if (Pending(member) && path != null && Resources.Load(path) != null)
                    faults.Add(member.Key + " \"" + path + "\" loads: delete it from NotYetChecked");
            }
        }
        FailWith(faults, "pending entries already in the data");
    }

    [Test]
    void EveryTagIsDefined()
    {
        List<string> faults = new List<string>();
        List<Member> tags = Members("Tags");
        Assert.IsTrue(tags.Count > 0, "the names table has tags");
        GameObject probe = new GameObject("Tag probe");
        try
        {
            foreach (Member member in tags)
            {
                string tag = (string)member.value;
                try
                {
                    probe.tag = tag;
                    if (!probe.CompareTag(tag))
                        faults.Add(member.Key + " \"" + tag + "\": set but not read back");
                }
                catch (Exception e)
                {
                    faults.Add(member.Key + " \"" + tag + "\": " + e.Message);
                }
            }
        }
        finally
        {
            VemtaEngine.Object.Destroy(probe);
        }
        FailWith(faults, "tags not defined");
    }

    // Layers are numbers scripts shift into masks: each is a user layer (8 to 31), one per member.
    [Test]
    void EveryLayerIsADistinctUserLayer()
    {
        List<string> faults = new List<string>();
        Dictionary<int, string> seen = new Dictionary<int, string>();
        foreach (Member member in Members("Layers"))
        {
            if (!(member.value is int))
            {
                faults.Add(member.Key + ": not a number");
                continue;
            }
            int layer = (int)member.value;
            if (layer < 8 || layer > 31)
                faults.Add(member.Key + " " + layer + ": not a user layer");
            if (seen.ContainsKey(layer))
                faults.Add(member.Key + " " + layer + ": also " + seen[layer]);
            seen[layer] = member.Key;
        }
        Assert.IsTrue(seen.Count > 0, "the names table has layers");
        FailWith(faults, "layers out of place");
    }

    // Every input name the game reads: each seat's attack, move and aim names, and the whole axis
    // names of the other members. An axis the settings lack reads 0 without a word, as scripts
    // cannot ask which axes exist; so this proves each name reads at rest without error, not
    // that the settings define it.
    [Test]
    void EveryAxisReadsWithoutError()
    {
        List<string> names = new List<string>();
        for (int seat = 0; seat < SeatCount; ++seat)
        {
            foreach (string suffix in SeatAxisSuffixes)
                names.Add(GameNames.Axes.SeatPrefix + seat + suffix);
        }
        foreach (Member member in Members("Axes"))
        {
            if (!member.name.EndsWith("Suffix") && !member.name.EndsWith("Prefix"))
                names.Add((string)member.value);
        }
        List<string> faults = new List<string>();
        foreach (string name in names)
        {
            try
            {
                Assert.AreEqual(0.0, Input.GetAxis(name), 0.0, "\"" + name + "\" at rest");
                Input.GetButton(name);
            }
            catch (Exception e)
            {
                faults.Add("\"" + name + "\": " + e.Message);
            }
        }
        FailWith(faults, "input names that do not read");
    }

    // Each scene the game data holds loads by its name, and holds the names looked up in it.
    [Test]
    IEnumerator EverySceneLoadsByItsNameWithTheObjectsLookedUpThere()
    {
        List<string> faults = new List<string>();
        foreach (Member member in Members("Scenes"))
        {
            if (Array.IndexOf(ScenesElsewhere, member.Key) >= 0)
                continue;
            string scene = (string)member.value;
            IEnumerator loading = SceneLoads.Load(scene, 1);
            while (loading.MoveNext())
                yield return loading.Current;
            if (Application.loadedLevelName != scene)
            {
                faults.Add(member.Key + " \"" + scene + "\": " + Application.loadedLevelName + " is loaded instead");
                continue;
            }
            string[] lookedUp = scene == GameNames.Scenes.PeerDemo ? PeerDemoObjects
                              : IsLevel(scene) ? LevelObjectNames.All : new string[0];
            foreach (string name in lookedUp)
            {
                if (GameObject.Find(name) == null)
                    faults.Add(member.Key + " \"" + scene + "\" lacks \"" + name + "\"");
            }
        }
        FailWith(faults, "scenes that do not load as the game looks them up");
    }

    static bool IsLevel(string scene)
    {
        for (int level = 1; level <= 6; ++level)
        {
            if (LevelTables.PrefsKey(level) == scene)
                return true;
        }
        return false;
    }

    // Every object name is held where it is looked up: a scene checked above, or a prefab's
    // hierarchy; or it is one the content need not hold.
    [Test]
    void EveryObjectNameIsPlaced()
    {
        List<GameObject> prefabs = new List<GameObject>();
        foreach (Member member in Members("Prefabs"))
        {
            GameObject prefab = Resources.Load((string)member.value) as GameObject;
            if (prefab != null)
                prefabs.Add(prefab);
        }
        List<string> faults = new List<string>();
        foreach (string part in PrefabParts)
        {
            if (!prefabs.Exists(prefab => prefab.name == part || WeaponBase.FindDeep(prefab.transform, part) != null))
                faults.Add("\"" + part + "\": in no prefab");
        }
        foreach (Member member in Members("Objects"))
        {
            string name = (string)member.value;
            if (Array.IndexOf(LevelObjectNames.All, name) < 0 && Array.IndexOf(PeerDemoObjects, name) < 0 &&
                Array.IndexOf(PrefabParts, name) < 0 && Array.IndexOf(ObjectsNotInContent, name) < 0)
                faults.Add(member.Key + " \"" + name + "\": no scene or prefab is known to hold it");
        }
        FailWith(faults, "object names not placed");
    }

    // A clip field of a prefab's behaviour: the clips it holds on the prefabs that carry it (null on
    // the others), and the fewest it must hold.
    struct ClipField
    {
        public string name;
        public int least;
        public Func<GameObject, AudioClip[]> read;

        public ClipField(string name, int least, Func<GameObject, AudioClip[]> read)
        {
            this.name = name;
            this.least = least;
            this.read = read;
        }
    }

    static AudioClip[] ClipsOf<T>(GameObject prefab, Func<T, bool> carries, Func<T, AudioClip[]> clips)
        where T : Component
    {
        T component = prefab.GetComponent<T>();
        if (component == null || !carries(component))
            return null;
        return clips(component) ?? new AudioClip[0];
    }

    // The clips behaviours play from their own fields: a player character's health, every weapon's
    // level-up, the shot sounds of the two weapon kinds that play them, one heat sound per heat
    // level and the cooling sound, a player shot's hit sounds (an enemy shot never plays its own)
    // and a shooter's voice lines.
    static readonly ClipField[] ClipFields =
    {
        new ClipField("Health.deathSounds", 1,
                      p => ClipsOf<Health>(p, h => h.gameObject.CompareTag(GameNames.Tags.Player), h => h.deathSounds)),
        new ClipField("Health.hurtSounds", 1,
                      p => ClipsOf<Health>(p, h => h.gameObject.CompareTag(GameNames.Tags.Player), h => h.hurtSounds)),
        new ClipField("Health.lowHealthSounds", 1,
                      p => ClipsOf<Health>(p, h => h.gameObject.CompareTag(GameNames.Tags.Player), h => h.lowHealthSounds)),
        new ClipField("WeaponBase.levelUpSounds", 1, p => ClipsOf<WeaponBase>(p, w => true, w => w.levelUpSounds)),
        new ClipField("WeaponBase.shotSounds", 1,
                      p => ClipsOf<WeaponBase>(p, w => w.weaponKind == 0 || w.weaponKind == 1, w => w.shotSounds)),
        new ClipField("HeatGun.heatSounds", 3, p => ClipsOf<HeatGun>(p, g => true, g => g.heatSounds)),
        new ClipField("HeatGun.coolingClip", 1, p => ClipsOf<HeatGun>(p, g => true, g => new[] { g.coolingClip })),
        new ClipField("Projectile.hitSounds", 1,
                      p => ClipsOf<Projectile>(p, s => s.gameObject.CompareTag(GameNames.Tags.PlayerShot), s => s.hitSounds)),
        new ClipField("RangedAttack.voiceClips", 1, p => ClipsOf<RangedAttack>(p, a => true, a => a.voiceClips)),
    };

    // Every clip field is filled on each prefab that carries it, with clips that hold sound; their
    // samples (not silent, below full scale) are checked where the data build renders them.
    [Test]
    void EveryPrefabClipFieldHoldsClipsWithSound()
    {
        List<string> faults = new List<string>();
        int[] carriers = new int[ClipFields.Length];
        foreach (Member member in Members("Prefabs"))
        {
            GameObject prefab = Resources.Load((string)member.value) as GameObject;
            if (prefab == null)
                continue;
            for (int field = 0; field < ClipFields.Length; ++field)
            {
                AudioClip[] clips = ClipFields[field].read(prefab);
                if (clips == null)
                    continue;
                ++carriers[field];
                string where = member.Key + " " + ClipFields[field].name;
                if (clips.Length < ClipFields[field].least)
                    faults.Add(where + ": " + clips.Length + " clips, " + ClipFields[field].least + " at least");
                for (int i = 0; i < clips.Length; ++i)
                {
                    if (clips[i] == null)
                        faults.Add(where + " [" + i + "]: no clip");
                    else if (!(clips[i].length > 0f))
                        faults.Add(where + " [" + i + "]: a clip without sound");
                }
            }
        }
        for (int field = 0; field < ClipFields.Length; ++field)
        {
            if (carriers[field] == 0)
                faults.Add(ClipFields[field].name + ": no prefab carries it");
        }
        FailWith(faults, "prefab clip fields not filled");
    }

    const int SceneStartFrames = 10;

    // The peer demo scene, loaded by its name: the plug-in's manager, the panel and the listener with
    // the two text lines and the marker it writes to, and the main camera its drag stream converts
    // through; the panel draws its buttons for a few frames with the built-in skin, without an error.
    [Test]
    IEnumerator ThePeerDemoSceneHoldsWhatItsBehavioursLookUp()
    {
        IEnumerator loading = SceneLoads.Load(GameNames.Scenes.PeerDemo, SceneStartFrames);
        while (loading.MoveNext())
            yield return loading.Current;
        Assert.AreEqual(GameNames.Scenes.PeerDemo, Application.loadedLevelName, "the scene loaded by its name");
        List<string> missing = new List<string>();
        foreach (string name in new[] { GameNames.Objects.GameKitManager, GameNames.Objects.PeerDemoListener,
                                        GameNames.Objects.PeerStatusLine, GameNames.Objects.PeerMessageLine,
                                        GameNames.Objects.MarkerHolder })
        {
            if (GameObject.Find(name) == null)
                missing.Add(name);
        }
        FailWith(missing, "objects the peer demo's behaviours look up, missing");
        Assert.IsTrue(GameObject.Find(GameNames.Objects.GameKitManager).GetComponent<GameKitManager>() != null,
                      "the plug-in's manager");
        Assert.IsTrue(VemtaEngine.Object.FindObjectOfType(typeof(PeerDemoPanel)) != null, "the demo panel");
        PeerDemoListener listener = GameObject.Find(GameNames.Objects.PeerDemoListener).GetComponent<PeerDemoListener>();
        Assert.IsTrue(listener != null, "the listener");
        Assert.IsTrue(listener.statusText == GameObject.Find(GameNames.Objects.PeerStatusLine).GetComponent<GUIText>(),
                      "the listener writes the status line");
        Assert.IsTrue(listener.messageText == GameObject.Find(GameNames.Objects.PeerMessageLine).GetComponent<GUIText>(),
                      "the listener writes the message line");
        Assert.IsTrue(listener.marker == GameObject.Find(GameNames.Objects.MarkerHolder).transform,
                      "the listener moves the marker");
        Assert.IsTrue(Camera.main != null, "the scene's camera is the main camera");
        listener.MoveMarker("3.5,-2");
        Assert.IsTrue(listener.marker.position == new Vector3(3.5f, -2f, 0f), "a received position moves the marker");
    }

    // Texts within a family are distinct, paths even ignoring case, as the resource table folds it;
    // no preference key is a scene name.
    [Test]
    void TextsAreDistinctWithinEachFamily()
    {
        List<string> faults = new List<string>();
        foreach (string family in Families())
        {
            bool paths = ResourceFamilies.ContainsKey(family) || family == "Prefabs" || family == "Scenes";
            Dictionary<string, string> seen = new Dictionary<string, string>();
            foreach (Member member in Members(family))
            {
                string text = member.value as string;
                if (text == null)
                    continue;
                string key = paths ? text.ToLowerInvariant() : text;
                string other;
                if (seen.TryGetValue(key, out other))
                    faults.Add(member.Key + " \"" + text + "\" repeats " + other);
                else
                    seen[key] = member.Key;
            }
        }
        // Scene names double as the keys that store which levels are unlocked.
        foreach (Member key in Members("Prefs"))
        {
            foreach (Member scene in Members("Scenes"))
            {
                if (Equals(key.value, scene.value))
                    faults.Add(key.Key + " \"" + key.value + "\" is the unlock key of " + scene.Key);
            }
        }
        FailWith(faults, "texts repeated within a family");
    }
}
