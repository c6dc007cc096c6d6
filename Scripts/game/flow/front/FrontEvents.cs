using VemtaEngine;

// The two event channels of the front end: the states' own (each listens while it is current)
// and the menu screen's, on which the states ask for the next state.
public static class FrontEvents
{
    // The states subscribe through their base, so the key is the base's.
    public const int StateKey = FlowState.FlowEventKey;
    public const int MenuKey = 3;

    // The name of a pooled event; null for an index outside the pool.
    public static string NameAt(int eventIndex)
    {
        if (EventBus.events == null || eventIndex < 0 || eventIndex >= EventBus.events.Length)
            return null;
        return EventBus.events[eventIndex].name;
    }

    // Starts the menu music on the music channel unless it is already playing.
    public static void StartMenuMusic()
    {
        AudioSource music = SoundChannels.channel0;
        if (music != null && music.isPlaying)
            return;
        SoundChannels.Play(GameNames.Channels.Music, Resources.Load(GameNames.Music.Menu) as AudioClip, true, 0.6f);
    }
}
