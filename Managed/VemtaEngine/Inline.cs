using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    // Unmarked, the JIT inlines only methods under 20 bytes of IL whose own calls are inlined too.
    // A vector constructor is over that size, so every operator that builds its result through one
    // stayed a call, with its struct arguments and result copied through memory. The small math
    // members carry this mark.
    internal static class Inline
    {
        public const MethodImplOptions Always = MethodImplOptions.AggressiveInlining;
    }
}
