using System.Collections.Generic;
using VemtaEngine;

// Plays the match's one-shot clips through an audio source of its own on the object it is given,
// and remembers until when the last loaded clip plays. Per sound key it keeps a limited flag and a
// counter that decide whether a keyed sound may play.
// Operations: IsBusy, CanPlay, PlayClip, PlayResource, ForgetSource.
public class ClipPlayer
{
    // The source added to each owner, kept with it across matches: every new player on the same
    // object reuses it instead of adding one more source per match.
    static readonly Dictionary<GameObject, AudioSource> s_Added = new Dictionary<GameObject, AudioSource>();

    public AudioSource source;
    public AudioClip clip;
    public Dictionary<SoundKey, bool> limited = new Dictionary<SoundKey, bool>(10);
    public Dictionary<SoundKey, int> counters = new Dictionary<SoundKey, int>(10);
    public float busyUntil;

    public ClipPlayer(Component owner)
    {
        source = SourceOn(owner.gameObject);
        GameAssert.Check(source != null);
        source.volume = 1f;
        SoundKey[] order = { SoundKey.Pickup, SoundKey.Finish, SoundKey.WaveCleared, SoundKey.WaveStart,
                             SoundKey.Countdown, SoundKey.Cheer, SoundKey.Taunt, SoundKey.Revive, SoundKey.Start,
                             SoundKey.Hit };
        foreach (SoundKey key in order)
        {
            limited[key] = key == SoundKey.Cheer || key == SoundKey.Taunt;
            counters[key] = 0;
        }
    }

    static AudioSource SourceOn(GameObject target)
    {
        AudioSource found;
        if (s_Added.TryGetValue(target, out found) && found != null)
            return found;
        ForgetDestroyedOwners();
        found = target.AddComponent(typeof(AudioSource)) as AudioSource;
        s_Added[target] = found;
        return found;
    }

    static void ForgetDestroyedOwners()
    {
        var gone = new List<GameObject>();
        foreach (KeyValuePair<GameObject, AudioSource> entry in s_Added)
        {
            if (entry.Value == null)
                gone.Add(entry.Key);
        }
        foreach (GameObject owner in gone)
            s_Added.Remove(owner);
    }

    // Also busy when either time is not a number, so that a bad clip never lets sounds overlap.
    public bool IsBusy()
    {
        return !(busyUntil < Time.time);
    }

    public bool CanPlay(SoundKey key)
    {
        bool isLimited;
        if (!limited.TryGetValue(key, out isLimited) || !isLimited)
            return true;
        int count;
        return !counters.TryGetValue(key, out count) || count <= 0;
    }

    public void PlayClip(AudioClip played)
    {
        if (source != null && played != null)
            source.PlayOneShot(played, 1f);
    }

    // A path that names no audio clip plays nothing and leaves the busy time as it was.
    public void PlayResource(string path)
    {
        clip = Resources.Load(path) as AudioClip;
        if (clip == null)
            return;
        busyUntil = Time.time + clip.length;
        PlayClip(clip);
    }

    public void ForgetSource()
    {
        source = null;
    }
}
