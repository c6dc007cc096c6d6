using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    // Hands its mesh to the game object's mesh renderer.
    public sealed class MeshFilter : Component
    {
        // Reading gives the filter its own copy of the mesh (made once, named "<mesh> Instance").
        public extern Mesh mesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
