using System.Runtime.CompilerServices;

namespace VemtaTesting
{
    // What a test can ask of the engine beyond the script API: scripted input for the coming
    // frames, a known start for the random numbers, and settings scripts can only write.
    public static class TestHooks
    {
        // Every test starts with the engine's random numbers seeded with this value.
        public const int RandomSeed = 1;

        // Input in the format of the player's --input files, one event a line
        // ("<frame> touch <id> <phase> <x> <y>"; x, y window points from the top left in portrait),
        // frames counted from the next frame: "0 touch 1 began 100 200" is delivered before the
        // next frame's update. A touch must begin and end within one call; bad lines are logged as
        // errors and skipped.
        public static void QueueInput(string lines)
        {
            QueueInput(lines, "test input");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void QueueInput(string lines, string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SeedRandom(int seed);

        // Whether the on-screen keyboard follows the device into an orientation: 1 portrait,
        // 2 portrait upside down, 3 landscape left, 4 landscape right.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetKeyboardAutorotation(int orientation);
    }
}
