using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    // The legacy particle emitter of a game object; scripts switch its emission on and off.
    public class ParticleEmitter : Component
    {
        public extern bool emit
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
