using System;
using VemtaEngine;

// Sends the animation an object shows as one 16-bit value and cross-fades the copies to it.
public class AnimationStateSync : MonoBehaviour
{
    // The object's clip names; Start is the state before any other was chosen.
    public enum Clip { idle, walk, run, attack, hit, death, Start }

    Clip current = Clip.Start;
    Clip last = Clip.Start;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        char value = stream.isWriting ? (char)(int)current : (char)0;
        stream.Serialize(ref value);
        if (!stream.isWriting)
            Show((int)value);
    }

    // A peer's value that names no clip is ignored.
    public void Show(int value)
    {
        if (!Enum.IsDefined(typeof(Clip), value))
        {
            Debug.LogError(GameNames.Logs.NetSyncClipRefused + value);
            return;
        }
        current = (Clip)value;
    }

    public void SetState(string clipName)
    {
        if (clipName == null || !Enum.IsDefined(typeof(Clip), clipName))
        {
            Debug.LogError(GameNames.Logs.NetSyncClipRefused + clipName);
            return;
        }
        current = (Clip)Enum.Parse(typeof(Clip), clipName);
    }

    void Update()
    {
        if (last == current)
            return;
        last = current;
        Animation clips = animation;
        if (clips == null)
            return;
        clips.CrossFade(current.ToString());
        ResetSpeed(clips, GameNames.Animations.Walk);
        ResetSpeed(clips, GameNames.Animations.Run);
    }

    static void ResetSpeed(Animation clips, string clipName)
    {
        AnimationState state = clips[clipName];
        if (state != null)
            state.normalizedSpeed = 1f;
    }
}
