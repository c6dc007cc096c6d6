using System;

namespace VemtaEngine
{
    // Raised by the engine when a script passes something the engine cannot work with.
    [Serializable]
    public class VemtaException : Exception
    {
        public VemtaException() : base("A Vemta Runtime exception occurred!") {}
        public VemtaException(string message) : base(message) {}
        public VemtaException(string message, Exception innerException) : base(message, innerException) {}
    }
}
