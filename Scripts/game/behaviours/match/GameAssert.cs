using System;
using VemtaEngine;

// The check every game script makes after looking up something it cannot work without: a false
// condition ends the calling script invocation with an exception the engine logs with its stack.
public static class GameAssert
{
    public static void Check(bool condition)
    {
        if (!condition)
            throw new InvalidOperationException(GameNames.Logs.AssertFailed);
    }
}
