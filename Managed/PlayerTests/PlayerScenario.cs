using System;
using System.Collections;
using System.Globalization;
using System.Runtime.InteropServices;
using System.Threading;
using VemtaEngine;

// The player tests' script. It runs the scenario that the environment variable
// VEMTA_PLAYER_SCENARIO names and logs what it sees, so that a test can read the run from the
// player's output.
public class PlayerScenario : MonoBehaviour
{
    [DllImport("__Internal", EntryPoint = "_AnalyticsLogEvent")]
    static extern void AnalyticsLogEvent(string eventName);

    [DllImport("__Internal", EntryPoint = "_gameKitGetPeerId")]
    static extern string GameKitGetPeerId();

    [DllImport("__Internal", EntryPoint = "_gameKitCurrentSessionMode")]
    static extern int GameKitCurrentSessionMode();

    // What a native plug-in calls to reach a script.
    [DllImport("__Internal", EntryPoint = "QueueObjectMessage")]
    static extern void QueueObjectMessage(string objectName, string methodName, string argument);

    // Native code that fails, for the crash tests.
    [DllImport("libc", EntryPoint = "abort")]
    static extern void NativeAbort();

    [DllImport("libc", EntryPoint = "strlen")]
    static extern IntPtr NativeStringLength(IntPtr text);

    string m_Scenario = "";

    void Start()
    {
        m_Scenario = Environment.GetEnvironmentVariable("VEMTA_PLAYER_SCENARIO") ?? "";
        switch (m_Scenario)
        {
        case "DataPath":
            Debug.Log("dataPath: " + Application.dataPath);
            break;
        case "NativeEntryPoints":
            AnalyticsLogEvent("scripted analytics event\n");
            Debug.Log("peer id: '" + GameKitGetPeerId() + "', session mode " + GameKitCurrentSessionMode());
            break;
        case "PluginMessages":
            QueuePluginMessages();
            break;
        case "LoadLevels":
            DontDestroyOnLoad(gameObject);
            StartCoroutine(LoadLevels());
            break;
        case "RandomValues":
            Debug.Log("random values: " + VemtaEngine.Random.value + " " + VemtaEngine.Random.Range(0, 1000000));
            break;
        case "EndlessScript":
            Debug.Log("the script never returns");
            for (long turns = 0; turns >= 0; turns = (turns + 1) & 0xffff)
            {
            }
            break;
        case "NativeAbort":
            Debug.Log("calling native code that aborts");
            NativeAbort();
            break;
        case "NativeFault":
            Debug.Log("calling native code that faults");
            NativeStringLength(new IntPtr(1));
            break;
        }
    }

    void QueuePluginMessages()
    {
        // A plug-in's callbacks may come on any thread.
        string target = gameObject.name;
        Thread plugin = new Thread(() => QueueObjectMessage(target, "OnPluginMessage", "from another thread"));
        plugin.Start();
        plugin.Join();
        QueueObjectMessage(target, "OnPluginMessage", "second");
        QueueObjectMessage(target, "NoSuchMethod", "unheard");
        QueueObjectMessage("Nobody", "OnPluginMessage", "unheard");
        Debug.Log("queued plug-in messages at frame " + Time.frameCount);
    }

    void OnPluginMessage(string text)
    {
        Debug.Log("received '" + text + "' at frame " + Time.frameCount);
    }

    IEnumerator LoadLevels()
    {
        yield return null;
        for (int level = 1; level <= 2; ++level)
        {
            Debug.Log("queued level " + level + " at frame " + Time.frameCount);
            yield return Application.LoadLevelAsync(level);
            Debug.Log("level " + Application.loadedLevel + " (" + Application.loadedLevelName + ") loaded at frame " +
                      Time.frameCount + ", time " + Seconds(Time.time));
        }
    }

    void OnLevelWasLoaded(int level)
    {
        Debug.Log("OnLevelWasLoaded " + level + " at frame " + Time.frameCount);
    }

    void Update()
    {
        if (m_Scenario == "LoadLevels")
            Debug.Log("frame " + Time.frameCount + ", time " + Seconds(Time.time));
    }

    static string Seconds(float seconds)
    {
        return seconds.ToString("F4", CultureInfo.InvariantCulture);
    }
}
