using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The channels and the pool live in static fields: each test initialises them on a host of its
// own, which the runner destroys afterwards.
class SoundChannelsTests
{
    static AudioClip Clip(string path)
    {
        AudioClip clip = Resources.Load(path) as AudioClip;
        Assert.IsNotNull(clip, "the test scene's clip " + path);
        return clip;
    }

    static SoundChannels Init()
    {
        SoundChannels sound = new SoundChannels(Fixture.Create("SoundHost").transform);
        sound.Init();
        return sound;
    }

    static int PoolPlaying(AudioClip clip)
    {
        int playing = 0;
        foreach (AudioSource source in SoundChannels.pool)
            playing += source.isPlaying && source.clip == clip ? 1 : 0;
        return playing;
    }

    [Test]
    void InitMakesTenChannelsAndTwelvePooledSources()
    {
        SoundChannels sound = Init();
        Assert.AreEqual(22, sound.host.GetComponents(typeof(AudioSource)).Length, "sources on the host");
        Assert.AreEqual(12, SoundChannels.pool.Count, "pool");
    }

    // Twelve effects take the twelve sources at volume 1 whatever the source had; the thirteenth
    // finds none free and is not played; a source that has stopped is taken again, and its effect
    // plays once even though the source looped before.
    [Test]
    IEnumerator PooledEffectsTakeTheFirstSourceNotPlaying()
    {
        Init();
        AudioClip tone = Clip("tests/long tone");
        AudioClip blip = Clip("tests/short blip");
        foreach (AudioSource source in SoundChannels.pool)
        {
            source.volume = 0.3f;
            source.loop = true;
        }
        for (int i = 0; i < 12; ++i)
            SoundChannels.PlayPooled(tone);
        Assert.AreEqual(12, PoolPlaying(tone), "twelve effects playing");
        foreach (AudioSource source in SoundChannels.pool)
            Assert.AreEqual(1f, source.volume, "volume of a pooled effect");

        SoundChannels.PlayPooled(blip);
        Assert.AreEqual(0, PoolPlaying(blip), "the thirteenth effect");

        SoundChannels.pool[5].Stop();
        SoundChannels.PlayPooled(blip, 0.4f);
        Assert.AreEqual(blip, SoundChannels.pool[5].clip, "the freed source takes the next effect");
        Assert.AreEqual(0.4f, SoundChannels.pool[5].volume, "its volume");
        Assert.IsTrue(SoundChannels.pool[5].isPlaying, "playing");
        for (int frame = 0; frame < 10; ++frame)
            yield return 0;
        Assert.IsFalse(SoundChannels.pool[5].isPlaying, "the short effect ended: it does not loop");
    }

    [Test]
    void NamedChannelsPlayStopAndPauseByName()
    {
        Init();
        AudioClip tone = Clip("tests/long tone");
        AudioClip blip = Clip("tests/short blip");
        AudioSource music = SoundChannels.channel0;
        SoundChannels.Play(GameNames.Channels.Music, tone, true, 0.6f);
        Assert.IsTrue(music.isPlaying && music.clip == tone, "music plays the tone");
        Assert.AreEqual(0.6f, music.volume, "music volume");

        SoundChannels.Play(GameNames.Channels.Music, blip, true, 1f);
        Assert.IsTrue(music.isPlaying && music.clip == blip, "a second Play replaces the clip");

        SoundChannels.Play(GameNames.Channels.Extra, tone, false, 0.5f);
        Assert.IsTrue(SoundChannels.channel9.isPlaying && SoundChannels.channel9.clip == tone, "the last channel by its name");
        SoundChannels.SetVolume(GameNames.Channels.Extra, 0.25f);
        Assert.AreEqual(0.25f, SoundChannels.channel9.volume, "SetVolume by name");

        SoundChannels.Stop(GameNames.Channels.Music);
        SoundChannels.Pause(GameNames.Channels.Extra);
        Assert.IsFalse(music.isPlaying, "stopped");
        Assert.IsFalse(SoundChannels.channel9.isPlaying, "paused");

        SoundChannels.Play("no such channel", tone, true, 1f);
        SoundChannels.Stop("no such channel");
        SoundChannels.Play(null, tone, true, 1f);
        foreach (AudioSource source in new AudioSource[] { SoundChannels.channel1, SoundChannels.channel2, SoundChannels.channel8 })
            Assert.IsFalse(source.isPlaying, "a name that matches no channel plays nothing");

        SoundChannels.SetVolume(GameNames.Channels.Extra, float.NaN);
        SoundChannels.Play(GameNames.Channels.Music, tone, true, float.PositiveInfinity);
        LogCapture.Take(LogType.Error, GameNames.Logs.VolumeNotFinite, 2);
        Assert.AreEqual(0.25f, SoundChannels.channel9.volume, "volume kept");
        Assert.IsFalse(music.isPlaying, "a refused Play starts nothing");
    }

    // A channel whose source was destroyed is left alone, its loop flag included.
    [Test]
    IEnumerator DestroyedChannelIsLeftAlone()
    {
        Init();
        Object.Destroy(SoundChannels.channel2);
        Object.Destroy(SoundChannels.pool[0]);
        yield return 0;
        SoundChannels.Play(GameNames.Channels.Voice, Clip("tests/long tone"), true, 1f);
        SoundChannels.Stop(GameNames.Channels.Voice);
        SoundChannels.SetVolume(GameNames.Channels.Voice, 0.5f);
        SoundChannels.PlayPooled(Clip("tests/short blip"));
        Assert.IsTrue(SoundChannels.pool[1].isPlaying, "the pooled effect skips the destroyed source");
    }
}
