// Exceptions and stacks for the stack-trace and console-output tests.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using VemtaEngine;

public static class StackTraceFixtures
{
    [MethodImpl(MethodImplOptions.NoInlining)]
    static void ThrowInner()
    {
        throw new ArgumentException("inner");
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    static void ThrowMiddle()
    {
        try
        {
            ThrowInner();
        }
        catch (Exception e)
        {
            throw new InvalidOperationException("middle", e);
        }
    }

    // An exception with two levels of inner exceptions, each thrown from its own method.
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static Exception ThreeLevels()
    {
        try
        {
            try
            {
                ThrowMiddle();
            }
            catch (Exception e)
            {
                throw new Exception("outer", e);
            }
        }
        catch (Exception e)
        {
            return e;
        }
        return null;
    }

    public static Exception WhiteSpaceMessage()
    {
        try
        {
            throw new InvalidOperationException("  \t ");
        }
        catch (Exception e)
        {
            return e;
        }
    }

    // The stack as seen from inside a class-library method (which has no debugging symbols).
    public static string StackInsideTheClassLibrary()
    {
        string trace = null;
        new List<int> { 1 }.ForEach(delegate(int unused) { trace = StackTraceUtility.ExtractStackTrace(); });
        return trace;
    }

    // Writes to the console through the engine's log writer, then puts the console back.
    public static void WriteToConsole(string text)
    {
        TextWriter previous = Console.Out;
        VemtaEngine.VemtaLogWriter.Init();
        Console.WriteLine(text);
        Console.Write('!');
        Console.Out.Flush();
        Console.SetOut(previous);
    }
}
