#include "Runtime/Dynamics/PhysicsManager.h"

IMPLEMENT_CLASS(PhysicsManager)
