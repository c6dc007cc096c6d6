#pragma once
// Ready-to-render game objects of the five basic shapes: a built-in mesh, a collider fitted to it
// and a renderer with the built-in default material.

class GameObject;

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4
};

// The new, active game object; null, creating nothing, for a type outside 0..4.
GameObject* CreatePrimitive(int type);
