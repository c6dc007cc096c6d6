// Scripts that use the input, keyboard, preferences and audio API; each entry returns a text that
// the native binding tests compare.
using System;
using System.Globalization;
using VemtaEngine;

public static class InputAudioFixtures
{
    static string Text(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture);
    }

    public static string Keys()
    {
        string result = Input.GetKey(KeyCode.None) + ";" + Input.GetKey(KeyCode.Mouse0) + ";";
        foreach (int code in new int[] { 530, -1, 100000 })
        {
            try
            {
                Input.GetKeyDown((KeyCode)code);
                result += "no exception;";
            }
            catch (VemtaException e)
            {
                result += e.Message + ";";
            }
        }
        return result + Input.GetMouseButton(-1000) + ";" + Input.GetMouseButtonUp(int.MaxValue) + ";" +
               Input.GetMouseButton(0);
    }

    public static string Touches()
    {
        string result = Input.touchCount + ";" + Input.touches.Length + ";";
        try
        {
            Input.GetTouch(Input.touchCount);
            return result + "no exception";
        }
        catch (VemtaException e)
        {
            return result + e.Message;
        }
    }

    public static string Preferences()
    {
        string result = PlayerPrefs.HasKey("score") + ";" + PlayerPrefs.GetInt("score") + ";" +
                        PlayerPrefs.GetInt("score", 7) + ";";
        PlayerPrefs.SetInt("score", 42);
        PlayerPrefs.SetFloat("speed", 2.5f);
        return result + PlayerPrefs.HasKey("score") + ";" + PlayerPrefs.GetInt("score") + ";" +
               Text(PlayerPrefs.GetFloat("speed")) + ";" + Text(PlayerPrefs.GetFloat("score")) + ";" +
               PlayerPrefs.GetInt(null, -1);
    }

    public static string Keyboard()
    {
        iPhoneKeyboard keyboard = iPhoneKeyboard.Open("hello", iPhoneKeyboardType.Default, true, false, false);
        return keyboard.text + ";" + keyboard.done;
    }

    public static string Volume(AudioSource source)
    {
        source.volume = 1.5f;
        string result = Text(source.volume) + ";";
        source.volume = 0.25f;
        source.pitch = -1.0f;
        return result + Text(source.volume) + ";" + Text(source.pitch);
    }

    public static void Play(AudioSource source, ulong delay)
    {
        source.Play(delay);
    }

    public static string PlayAndStop(AudioSource source, AudioClip clip)
    {
        source.clip = clip;
        source.loop = true;
        source.Play();
        string result = source.isPlaying + ";" + (source.clip == clip) + ";" + (source.audio == source) + ";" +
                        (source.gameObject.audio == source) + ";";
        source.Pause();
        result += source.isPlaying + ";";
        source.Play();
        result += source.isPlaying + ";";
        source.Stop();
        return result + source.isPlaying;
    }

    public static void PlayOneShot(AudioSource source, AudioClip clip)
    {
        source.PlayOneShot(clip);
    }

    public static string OneShotWithoutAClip(AudioSource destroyed)
    {
        destroyed.PlayOneShot(null);
        try
        {
            destroyed.Play();
            return "no exception";
        }
        catch (NullReferenceException)
        {
            return "NullReferenceException";
        }
    }

    public static string Length(AudioClip clip)
    {
        return Text(clip.length);
    }
}

// On its game object in the audio fixture level: plays the object's source on its fourth Update,
// 1000 samples after the next audio update's clock.
public class AudioScheduleProbe : MonoBehaviour
{
    public const int kPlayUpdate = 4;
    public const ulong kDelay = 1000;
    int m_Updates;

    void Update()
    {
        if (++m_Updates != kPlayUpdate)
            return;
        audio.Play(kDelay);
        Debug.Log("AudioScheduleProbe played " + audio.clip.name + " at update " + m_Updates);
    }
}

// Plays the object's (streamed) source at once on its thirteenth Update.
public class AudioStreamProbe : MonoBehaviour
{
    public const int kPlayUpdate = 13;
    int m_Updates;

    void Update()
    {
        if (++m_Updates != kPlayUpdate)
            return;
        audio.Play();
        Debug.Log("AudioStreamProbe played " + audio.clip.name + " for " +
                  audio.clip.length.ToString("R", System.Globalization.CultureInfo.InvariantCulture) + " s");
    }
}

// On "Wild" in the audio fixture level. Its first Update plays "Never" with the largest delay
// there is. Its second plays a silent one-shot of a clip nothing else uses and destroys that clip;
// its LateUpdate, after the destruction ran, sets the pitch and then tries one that is no number.
public class AudioHostileProbe : MonoBehaviour
{
    int m_Updates;

    void Update()
    {
        ++m_Updates;
        if (m_Updates == 1)
        {
            GameObject.Find("Never").audio.Play(ulong.MaxValue);
        }
        else if (m_Updates == 2)
        {
            AudioClip doomed = audio.clip;
            audio.PlayOneShot(doomed, 0.0f);
            Destroy(doomed);
        }
    }

    void LateUpdate()
    {
        if (m_Updates != 2)
            return;
        audio.pitch = 1.5f;
        audio.pitch = float.NaN;
        Debug.Log("AudioHostileProbe pitch " +
                  audio.pitch.ToString("R", System.Globalization.CultureInfo.InvariantCulture));
    }
}
