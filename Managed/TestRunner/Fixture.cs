using System.Collections.Generic;
using VemtaEngine;
using Object = VemtaEngine.Object;

namespace VemtaTesting
{
    // Fresh copies of the test scene's objects: a test clones what it works on, and the runner
    // destroys every clone when the test ends, so tests do not see each other's changes.
    public static class Fixture
    {
        static readonly List<Object> s_Clones = new List<Object>();

        public static GameObject Clone(string name)
        {
            GameObject original = GameObject.Find(name);
            if (original == null)
                Assert.Fail("the test scene has no object named " + name);
            GameObject clone = (GameObject)Object.Instantiate(original);
            s_Clones.Add(clone);
            return clone;
        }

        public static GameObject Create(string name)
        {
            GameObject created = new GameObject(name);
            s_Clones.Add(created);
            return created;
        }

        public static void DestroyClones()
        {
            foreach (Object clone in s_Clones)
            {
                if (clone != null)
                    Object.Destroy(clone);
            }
            s_Clones.Clear();
        }
    }
}
