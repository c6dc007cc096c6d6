using VemtaEngine;

// Where the player's progress is read and written: the engine's preferences. Writes report
// whether the store took the value instead of raising, so that nothing claims a record the store
// refused.
public interface IPreferenceStore
{
    bool HasKey(string key);
    int GetInt(string key);
    float GetFloat(string key);
    bool TrySetInt(string key, int value);
    bool TrySetFloat(string key, float value);
}

public class EnginePreferences : IPreferenceStore
{
    public bool HasKey(string key)
    {
        return PlayerPrefs.HasKey(key);
    }

    public int GetInt(string key)
    {
        return PlayerPrefs.GetInt(key, 0);
    }

    public float GetFloat(string key)
    {
        return PlayerPrefs.GetFloat(key, 0f);
    }

    public virtual bool TrySetInt(string key, int value)
    {
        try
        {
            PlayerPrefs.SetInt(key, value);
            return true;
        }
        catch (PlayerPrefsException)
        {
            return Refused(key);
        }
    }

    public virtual bool TrySetFloat(string key, float value)
    {
        try
        {
            PlayerPrefs.SetFloat(key, value);
            return true;
        }
        catch (PlayerPrefsException)
        {
            return Refused(key);
        }
    }

    protected static bool Refused(string key)
    {
        Debug.LogError(GameNames.Logs.PreferenceRefused + key);
        return false;
    }
}
