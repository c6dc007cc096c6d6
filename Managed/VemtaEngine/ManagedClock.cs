using System;

namespace VemtaEngine
{
    public static class ManagedClock
    {
        public static DateTime now { get { return DateTime.Now; } }
    }
}
