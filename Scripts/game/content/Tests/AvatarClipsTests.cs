using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;
using Object = VemtaEngine.Object;

// The avatars' models carry the clips their health, motor and weapon play: each state is there
// under the name the behaviours ask for, and playing it turns the bone its curves name (the model
// itself, or the upper body that the run and shot states are mixed on). A curve whose path misses
// the model's bones binds to nothing and leaves the avatar still, which fails here.
class AvatarClipsTests
{
    const int LevelStartFrames = 5;
    const float MaxClipSeconds = 1.5f;
    const float MovedDegrees = 1f;

    struct ClipBone
    {
        public string clip;
        public bool upperBody;  // else the model itself

        public ClipBone(string clip, bool upperBody)
        {
            this.clip = clip;
            this.upperBody = upperBody;
        }
    }

    // What every avatar's health and motor play.
    static readonly ClipBone[] Common =
    {
        new ClipBone(GameNames.Animations.Idle, false), new ClipBone(GameNames.Animations.IdleVariant, false),
        new ClipBone(GameNames.Animations.Run, true), new ClipBone(GameNames.Animations.Hurt, false),
        new ClipBone(GameNames.Animations.Pose, false), new ClipBone(GameNames.Animations.Death, false),
        new ClipBone(GameNames.Animations.Fall, false), new ClipBone(GameNames.Animations.Rise, false),
    };

    struct AvatarClips
    {
        public string prefab;
        public ClipBone[] weapon;   // the shot states of its weapon kind
        public bool withAim;        // kind 1 plays its own shot only when the model has no aim clip

        public AvatarClips(string prefab, ClipBone[] weapon, bool withAim)
        {
            this.prefab = prefab;
            this.weapon = weapon;
            this.withAim = withAim;
        }
    }

    static readonly ClipBone Aim = new ClipBone(GameNames.Animations.Aim, true);

    static readonly AvatarClips[] Avatars =
    {
        new AvatarClips(GameNames.Prefabs.Avatar0, new[] { new ClipBone(GameNames.Animations.Shoot, true), Aim }, true),
        new AvatarClips(GameNames.Prefabs.Avatar1, new[] { new ClipBone(GameNames.Animations.ShootAlt, true) }, false),
        new AvatarClips(GameNames.Prefabs.Avatar2, new[] { Aim }, true),
        new AvatarClips(GameNames.Prefabs.Avatar2Legacy, new[] { Aim }, true),
        new AvatarClips(GameNames.Prefabs.Avatar3,
                        new[] { new ClipBone(GameNames.Animations.ShootLeft, true),
                                new ClipBone(GameNames.Animations.ShootRight, true),
                                new ClipBone(GameNames.Animations.PutAway, true),
                                new ClipBone(GameNames.Animations.Pull, true) }, false),
    };

    static List<Transform> Hierarchy(Transform root)
    {
        List<Transform> all = new List<Transform> { root };
        for (int i = 0; i < all.Count; ++i)
        {
            foreach (Transform child in all[i])
                all.Add(child);
        }
        return all;
    }

    [Test]
    IEnumerator EveryAvatarClipTurnsTheBoneItNames()
    {
        IEnumerator loading = SceneLoads.Load(LevelTables.PrefsKey(1), LevelStartFrames);
        while (loading.MoveNext())
            yield return loading.Current;
        foreach (AvatarClips avatar in Avatars)
        {
            GameObject prefab = Resources.Load(avatar.prefab) as GameObject;
            Assert.IsTrue(prefab != null, avatar.prefab + " loads");
            GameObject copy = (GameObject)Object.Instantiate(prefab, Vector3.zero, Quaternion.identity);
            GameObject model = copy.GetComponent<Health>().model;
            Animation animation = model != null ? model.GetComponent<Animation>() : null;
            Assert.IsTrue(animation != null, avatar.prefab + ": its model has an animation");
            Transform upperBody = WeaponBase.FindDeep(model.transform, GameNames.Objects.UpperBody);
            Assert.IsTrue(upperBody != null, avatar.prefab + ": its model has its upper-body bone");
            List<Transform> bones = Hierarchy(model.transform);
            List<Quaternion> rest = new List<Quaternion>();
            foreach (Transform bone in bones)
                rest.Add(bone.localRotation);

            // The behaviours prepare the states when they start; then they are kept from playing
            // anything themselves, so that each clip plays alone.
            yield return 0;
            copy.GetComponent<Health>().enabled = false;
            copy.GetComponent<HeadingFollower>().enabled = false;
            copy.GetComponent<WeaponBase>().enabled = false;
            Assert.AreEqual(avatar.withAim, animation[GameNames.Animations.Aim] != null,
                            avatar.prefab + ": whether its model has the aim clip");

            List<ClipBone> clips = new List<ClipBone>(Common);
            clips.AddRange(avatar.weapon);
            foreach (ClipBone expected in clips)
            {
                string label = avatar.prefab + " " + expected.clip;
                Assert.IsTrue(animation[expected.clip] != null, label + ": the model has the state");
                animation.Stop();
                for (int i = 0; i < bones.Count; ++i)
                    bones[i].localRotation = rest[i];
                Transform bone = expected.upperBody ? upperBody : model.transform;
                Quaternion before = bone.localRotation;
                Assert.IsTrue(animation.Play(expected.clip), label + " plays");
                float turned = 0f;
                for (float end = Time.time + MaxClipSeconds; Time.time < end && turned <= MovedDegrees;)
                {
                    yield return 0;
                    turned = Quaternion.Angle(before, bone.localRotation);
                }
                Assert.IsTrue(turned > MovedDegrees, label + " turned " + bone.name + " by " + turned + " degrees");
            }
            Object.Destroy(copy);
            yield return 0;
        }
    }
}
