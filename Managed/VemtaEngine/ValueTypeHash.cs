namespace VemtaEngine
{
    // The hash of a float component: its 32-bit pattern read as a signed integer.
    internal static class ValueTypeHash
    {
        internal static unsafe int Bits(float value)
        {
            return *(int*)&value;
        }
    }
}
