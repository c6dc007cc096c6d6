// Script classes with attributes that the engine queries, and entries that drive the managed
// application members for the native tests.
using System;
using System.Threading;
using VemtaEngine;

[RequiredComponentAttribute(typeof(Transform))]
public class RequiresOne : MonoBehaviour {}

[RequiredComponentAttribute(typeof(Transform))]
[RequiredComponentAttribute(typeof(Camera))]
public class RequiresTwo : MonoBehaviour {}

public class RequiresNothing : MonoBehaviour {}

public class RequiresThroughBase : RequiresTwo {}

[EditModeExecutionAttribute]
public class EditModeBase : MonoBehaviour {}

public class EditModeDerived : EditModeBase {}

public static class ApplicationFixtures
{
    public static void LoadLevels(string name, int index)
    {
        Application.LoadLevel(name);
        Application.LoadLevel(index);
    }

    public static void ExternalEval(string script)
    {
        Application.ExternalEval(script);
    }

    public static string s_Logged = "";

    static void Record(string condition, string stackTrace, LogType type)
    {
        lock (typeof(ApplicationFixtures))
            s_Logged += condition + ":" + (int)type + ";";
    }

    public static void RegisterThreaded(bool on)
    {
        Application.RegisterLogCallbackThreaded(on ? new Application.LogHandler(Record) : null);
    }

    public static string TakeLogged()
    {
        string logged = s_Logged;
        s_Logged = "";
        return logged;
    }
}
