using System.Collections.Generic;
using VemtaEngine;

// Sound through audio sources on the root game object: ten named channels that are started,
// stopped, paused and faded by name (music, loops, voices), and a pool of twelve sources for
// fire-and-forget effects, each taking the first source that is not playing. The root behaviour
// creates one instance and initialises it once; everything else goes through the static calls.
public class SoundChannels
{
    const int PoolSize = 12;

    public Component host;

    public static AudioSource channel0;
    public static AudioSource channel1;
    public static AudioSource channel2;
    public static AudioSource channel3;
    public static AudioSource channel4;
    public static AudioSource channel5;
    public static AudioSource channel6;
    public static AudioSource channel7;
    public static AudioSource channel8;
    public static AudioSource channel9;
    public static List<AudioSource> pool = new List<AudioSource>();

    public SoundChannels(Component host)
    {
        this.host = host;
    }

    // A second Init replaces the channels and the pool with fresh sources.
    public void Init()
    {
        GameObject owner = host.gameObject;
        pool.Clear();
        channel0 = AddSource(owner);
        channel1 = AddSource(owner);
        channel2 = AddSource(owner);
        channel3 = AddSource(owner);
        channel4 = AddSource(owner);
        channel5 = AddSource(owner);
        channel6 = AddSource(owner);
        channel7 = AddSource(owner);
        channel8 = AddSource(owner);
        channel9 = AddSource(owner);
        for (int i = 0; i < PoolSize; ++i)
            pool.Add(AddSource(owner));
        channel0.playOnAwake = false;
        channel2.playOnAwake = false;
        channel3.playOnAwake = false;
        channel4.playOnAwake = false;
        channel5.playOnAwake = false;
    }

    public static void Stop(string name)
    {
        AudioSource channel = Channel(name);
        if (channel != null)
            channel.Stop();
    }

    public static void Pause(string name)
    {
        AudioSource channel = Channel(name);
        if (channel != null)
            channel.Pause();
    }

    // Replaces the channel's clip and starts it from the beginning. A destroyed channel is left
    // alone before anything is written to it.
    public static void Play(string name, AudioClip clip, bool loop, float volume)
    {
        AudioSource channel = Channel(name);
        if (channel == null || !IsVolume(volume))
            return;
        channel.loop = loop;
        channel.clip = clip;
        channel.Play();
        channel.volume = volume;
    }

    public static void PlayPooled(AudioClip clip)
    {
        PlayPooled(clip, 1f);
    }

    // Nothing plays when all twelve pooled sources are busy.
    public static void PlayPooled(AudioClip clip, float volume)
    {
        if (clip == null || !IsVolume(volume))
            return;
        for (int i = 0; i < pool.Count; ++i)
        {
            AudioSource source = pool[i];
            if (source == null || source.isPlaying)
                continue;
            source.loop = false;
            source.clip = clip;
            source.volume = volume;
            source.Play();
            return;
        }
    }

    public static void SetVolume(string name, float volume)
    {
        SetVolume(Channel(name), volume);
    }

    public static void SetVolume(AudioSource source, float volume)
    {
        if (source != null && IsVolume(volume))
            source.volume = volume;
    }

    // The live channel of that name; null for an unknown name or a destroyed source.
    static AudioSource Channel(string name)
    {
        AudioSource channel = null;
        switch (name)
        {
        case GameNames.Channels.Music: channel = channel0; break;
        case GameNames.Channels.Jingle: channel = channel1; break;
        case GameNames.Channels.Voice: channel = channel2; break;
        case GameNames.Channels.Effects: channel = channel3; break;
        case GameNames.Channels.Loop: channel = channel4; break;
        case GameNames.Channels.Ambience: channel = channel5; break;
        case GameNames.Channels.Alert: channel = channel6; break;
        case GameNames.Channels.Countdown: channel = channel7; break;
        case GameNames.Channels.Menu: channel = channel8; break;
        case GameNames.Channels.Extra: channel = channel9; break;
        }
        return channel != null ? channel : null;
    }

    static bool IsVolume(float volume)
    {
        if (!float.IsNaN(volume) && !float.IsInfinity(volume))
            return true;
        Debug.LogError(GameNames.Logs.VolumeNotFinite + volume);
        return false;
    }

    static AudioSource AddSource(GameObject owner)
    {
        return (AudioSource)owner.AddComponent(typeof(AudioSource));
    }
}
