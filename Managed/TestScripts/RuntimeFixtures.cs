using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

// Scripts that the runtime tests call from native code. Methods that must show up in stack traces
// are not inlined.
public class ThrowingScript
{
    public int calls;

    [MethodImpl(MethodImplOptions.NoInlining)]
    public void Update()
    {
        calls++;
        Fail("thrown from Update");
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    void Fail(string message)
    {
        throw new InvalidOperationException(message);
    }

    public void TakesInt(int value)
    {
        calls += value;
    }

    public float received;

    public void TakesFloat(float value)
    {
        received = value;
    }

    public struct Pair
    {
        public int a, b;
    }

    public void TakesPair(Pair value)
    {
        calls += value.a + value.b;
    }

    public string Describe()
    {
        return "calls=" + calls;
    }
}

// Internal calls registered by the tests themselves.
public static class RaiseFixture
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int RaiseVemta(int value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int RaiseNullReference();

    public static int codeAfterRaiseRan;

    // The exception's type and message, or "none".
    public static string CallRaiseVemta(int value)
    {
        try
        {
            RaiseVemta(value);
            codeAfterRaiseRan++;
            return "none";
        }
        catch (Exception e)
        {
            return e.GetType().FullName + ": " + e.Message;
        }
    }

    public static string CallRaiseNullReference()
    {
        try
        {
            RaiseNullReference();
            codeAfterRaiseRan++;
            return "none";
        }
        catch (Exception e)
        {
            return e.GetType().FullName + ": " + e.Message;
        }
    }
}

[StructLayout(LayoutKind.Sequential)]
public struct TwoFlags
{
    public bool first;
    public bool second;
}

public static class BooleanFixture
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool ReadFirstFlag(ref TwoFlags flags);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool Negate(bool value);

    public static bool FirstOf(bool first, bool second)
    {
        TwoFlags flags;
        flags.first = first;
        flags.second = second;
        return ReadFirstFlag(ref flags);
    }

    public static bool NegateThroughEngine(bool value)
    {
        return Negate(value);
    }
}

// Objects whose finalizer hands its native record back to the engine.
public class FinalizedHandle
{
    IntPtr m_Ptr;

    public FinalizedHandle(IntPtr record)
    {
        m_Ptr = record;
    }

    ~FinalizedHandle()
    {
        Release(m_Ptr);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Release(IntPtr record);

    [MethodImpl(MethodImplOptions.NoInlining)]
    static void Create(int count, long firstRecord)
    {
        for (int i = 0; i < count; i++)
            new FinalizedHandle(new IntPtr(firstRecord + i));
    }

    public static void CreateAndFinalize(int count, long firstRecord)
    {
        Create(count, firstRecord);
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }
}

public static class LogFixture
{
    public static void LogFromScript(string text)
    {
        VemtaEngine.Debug.Log(text);
    }
}

namespace System.IO
{
    // The class-library side of the runtime's log writer, declared here so a test can reach it.
    public static class VemtaLogWriter
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WriteStringToVemtaLog(string text);
    }
}

// The cheapest per-frame script, for measuring the cost of the engine's call itself.
public class CountingUpdateScript
{
    public int frames;

    public void Update()
    {
        frames++;
    }
}

// An error raised inside an engine member that a script called.
public class EngineMemberMisuse
{
    [MethodImpl(MethodImplOptions.NoInlining)]
    public float ReadPastTheEnd()
    {
        VemtaEngine.Vector2 point = new VemtaEngine.Vector2(1f, 2f);
        return point[2];
    }
}
