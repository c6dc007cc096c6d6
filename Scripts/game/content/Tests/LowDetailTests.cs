using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// A low-end device swaps the textures of a level's ground, walls and props, found by their
// materials' names below the two level objects the swap looks under: every level has all three.
class LowDetailTests
{
    static readonly string[] SwappedMaterials =
    {
        GameNames.Materials.LowEndSwapA, GameNames.Materials.LowEndSwapB, GameNames.Materials.LowEndSwapC,
    };

    [Test]
    IEnumerator EveryLevelHasTheMaterialsTheLowEndSwapMatches()
    {
        List<string> faults = new List<string>();
        for (int level = 1; level <= 6; ++level)
        {
            IEnumerator loading = SceneLoads.Load(LevelTables.PrefsKey(level), 1);
            while (loading.MoveNext())
                yield return loading.Current;
            HashSet<string> names = new HashSet<string>();
            foreach (string holder in new[] { GameNames.Objects.LevelStatic, GameNames.Objects.LevelDetail })
            {
                foreach (Renderer shown in GameObject.Find(holder).GetComponentsInChildren<Renderer>())
                {
                    if (shown.sharedMaterial != null)
                        names.Add(shown.sharedMaterial.name);
                }
            }
            foreach (string name in SwappedMaterials)
            {
                if (!names.Contains(name))
                    faults.Add(LevelTables.PrefsKey(level) + " has no " + name);
            }
        }
        Assert.IsTrue(faults.Count == 0, string.Join("\n  ", faults.ToArray()));
    }
}
