/*
 * Holds the class implementations of Joint and HingeJoint in one place.
 */
#include "Runtime/Dynamics/PhysicsComponentPlaceholders.h"

IMPLEMENT_CLASS(Joint)
IMPLEMENT_CLASS(HingeJoint)
