namespace VemtaEngine
{
    public class WaitInstruction
    {
    }
}
