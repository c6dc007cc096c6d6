using VemtaEngine;

namespace AstarClasses
{
    // The physics scene queries the node test asks. The manager holds one: by default the engine's
    // physics scene; tests swap in scenes of known boxes.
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

    // The engine's physics scene.
    public class EngineGridPhysics : IGridPhysics
    {
        public bool Raycast(Vector3 origin, Vector3 direction, float distance, int layerMask, out Vector3 point, out Vector3 normal)
        {
            RaycastHit hit;
            bool found = Physics.Raycast(origin, direction, out hit, distance, layerMask);
            point = found ? hit.point : Vector3.zero;
            normal = found ? hit.normal : Vector3.zero;
            return found;
        }

        public int[] OverlapSphereLayers(Vector3 position, float radius)
        {
            Collider[] colliders = Physics.OverlapSphere(position, radius);
            int[] layers = new int[colliders.Length];
            for (int i = 0; i < colliders.Length; ++i)
                layers[i] = colliders[i].gameObject.layer;
            return layers;
        }

        public bool CheckSphere(Vector3 position, float radius, int layerMask)
        {
            return Physics.CheckSphere(position, radius, layerMask);
        }

        public bool CheckCapsule(Vector3 start, Vector3 end, float radius, int layerMask)
        {
            return Physics.CheckCapsule(start, end, radius, layerMask);
        }
    }
}
