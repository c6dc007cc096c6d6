using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    public sealed class Time
    {
        public static extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float timeSinceLevelLoad { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float deltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float fixedDeltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float timeScale { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float realtimeSinceStartup { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Scripts ask for the frame count many times a frame: the engine writes it into a cell that
        // lives as long as the process, and reading it is a load instead of a call into the engine.
        public static unsafe int frameCount
        {
            get
            {
                int* cell = s_FrameCountCell;
                if (cell == null)
                {
                    cell = INTERNAL_GetFrameCountCell();
                    s_FrameCountCell = cell;
                }
                return *cell;
            }
        }

        static unsafe int* s_FrameCountCell;

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern unsafe int* INTERNAL_GetFrameCountCell();
    }
}
