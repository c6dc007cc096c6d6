using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;
using Object = VemtaEngine.Object;

// The parts of the avatars that behaviours find by name once a copy starts: the particle emitters
// each weapon kind looks up, and the marker the keyboard's visibility toggle switches. A part the
// prefab lacks leaves its slot empty without a word, which fails here.
class AvatarPartsTests
{
    const int LevelStartFrames = 5;

    struct AvatarParts
    {
        public string prefab;
        public int smokeEmitters;  // how many of the weapon's two smoke slots its kind fills
        public int glowEmitters;

        public AvatarParts(string prefab, int smokeEmitters, int glowEmitters)
        {
            this.prefab = prefab;
            this.smokeEmitters = smokeEmitters;
            this.glowEmitters = glowEmitters;
        }
    }

    // Kinds 0 and 1 look up no emitter, kind 2 one smoke emitter, kind 3 two of each.
    static readonly AvatarParts[] Avatars =
    {
        new AvatarParts(GameNames.Prefabs.Avatar0, 0, 0),
        new AvatarParts(GameNames.Prefabs.Avatar1, 0, 0),
        new AvatarParts(GameNames.Prefabs.Avatar2, 1, 0),
        new AvatarParts(GameNames.Prefabs.Avatar2Legacy, 1, 0),
        new AvatarParts(GameNames.Prefabs.Avatar3, 2, 2),
    };

    static void ExpectEmitters(List<string> faults, string label, ParticleEmitter[] slots, int expected)
    {
        for (int i = 0; i < slots.Length; ++i)
        {
            bool found = slots[i] != null;
            if (found != i < expected)
                faults.Add(label + " " + i + (found ? ": filled, the kind looks up no such emitter" : ": empty"));
            else if (found && slots[i].renderer == null)
                faults.Add(label + " " + i + ": an emitter without a renderer to draw its particles");
        }
    }

    [Test]
    IEnumerator EachAvatarHoldsThePartsItsBehavioursFind()
    {
        IEnumerator loading = SceneLoads.Load(LevelTables.PrefsKey(1), LevelStartFrames);
        while (loading.MoveNext())
            yield return loading.Current;
        List<string> faults = new List<string>();
        List<GameObject> copies = new List<GameObject>();
        foreach (AvatarParts avatar in Avatars)
        {
            GameObject prefab = Resources.Load(avatar.prefab) as GameObject;
            Assert.IsTrue(prefab != null, avatar.prefab + " loads");
            copies.Add((GameObject)Object.Instantiate(prefab, Vector3.zero, Quaternion.identity));
        }
        // The weapons look their parts up when they start.
        yield return 0;
        for (int i = 0; i < Avatars.Length; ++i)
        {
            string label = Avatars[i].prefab;
            WeaponBase weapon = copies[i].GetComponent<WeaponBase>();
            Assert.IsTrue(weapon != null, label + " carries a weapon");
            ExpectEmitters(faults, label + " smoke", weapon.smokeEmitters, Avatars[i].smokeEmitters);
            ExpectEmitters(faults, label + " glow", weapon.glowEmitters, Avatars[i].glowEmitters);

            // The toggle compares the name exactly, so the part keeps it in every copy.
            Transform marker = WeaponBase.FindDeep(copies[i].transform, GameNames.Objects.RendererToggleObject);
            if (marker == null || marker.renderer == null || !marker.renderer.enabled)
                faults.Add(label + ": no shown marker renderer named " + GameNames.Objects.RendererToggleObject);
        }
        foreach (GameObject copy in copies)
            Object.Destroy(copy);
        Assert.AreEqual("", string.Join("\n", faults.ToArray()), "avatar parts");
    }
}
