using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    // A collision shape of its game object in the physics simulation.
    public class Collider : Component
    {
        public extern bool isTrigger
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The rigidbody whose actor holds the shape; null without a shape or for a static one.
        public extern Rigidbody attachedRigidbody
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The world box of the shape; a box at the transform's position without one.
        public Bounds bounds
        {
            get { Bounds value = new Bounds(); INTERNAL_get_bounds(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_bounds(out Bounds value);

        public Vector3 ClosestPointOnBounds(Vector3 position)
        {
            return INTERNAL_CALL_ClosestPointOnBounds(this, ref position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_ClosestPointOnBounds(Collider self, ref Vector3 position);
    }

    public sealed class BoxCollider : Collider {}

    public sealed class SphereCollider : Collider {}

    public sealed class CapsuleCollider : Collider {}

    // A collider made of a mesh's triangles, or of their convex hull.
    public sealed class MeshCollider : Collider
    {
        // A mesh set while the collider is active rebuilds its shape; one that is not a mesh
        // clears the reference.
        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }

    // An upright capsule that scripts move by displacements: it slides along walls and climbs steps
    // and slopes up to its limits.
    public sealed class CharacterController : Collider
    {
        // The collision flags of the move: 1 sides, 2 above, 4 below.
        public int Move(Vector3 motion)
        {
            return INTERNAL_CALL_Move(this, ref motion);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_Move(CharacterController self, ref Vector3 motion);
    }

    public sealed class ConstantForce : Behaviour {}

    public sealed class PhysicMaterial : Object {}
}
