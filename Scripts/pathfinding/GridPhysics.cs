using VemtaEngine;

namespace AstarClasses
{
    // The physics scene queries the node test asks. The manager holds one; the default sees no
    // colliders at all, so every height ray misses and no obstacle test blocks.
    public interface IGridPhysics
    {
        bool Raycast(Vector3 origin, Vector3 direction, float distance, int layerMask, out Vector3 point, out Vector3 normal);
        // The layers of the game objects whose colliders overlap the sphere (any layer).
        int[] OverlapSphereLayers(Vector3 position, float radius);
        bool CheckSphere(Vector3 position, float radius, int layerMask);
        bool CheckCapsule(Vector3 start, Vector3 end, float radius, int layerMask);
    }

    public class EmptyGridPhysics : IGridPhysics
    {
        public bool Raycast(Vector3 origin, Vector3 direction, float distance, int layerMask, out Vector3 point, out Vector3 normal)
        {
            point = Vector3.zero;
            normal = Vector3.zero;
            return false;
        }

        public int[] OverlapSphereLayers(Vector3 position, float radius)
        {
            return new int[0];
        }

        public bool CheckSphere(Vector3 position, float radius, int layerMask)
        {
            return false;
        }

        public bool CheckCapsule(Vector3 start, Vector3 end, float radius, int layerMask)
        {
            return false;
        }
    }
}
