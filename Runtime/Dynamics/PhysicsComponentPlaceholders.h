/*
 * Gathers the physics component headers and adds the class registration declarations for seven of
 * them. Joint, HingeJoint and CharacterController are included but not declared here, so a new
 * component needs its include and perhaps a declaration too.
 */
#pragma once
// Every physics component, for the code that names them all through one header.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"

DECLARE_REGISTER_CLASS(Rigidbody);
DECLARE_REGISTER_CLASS(Collider);
DECLARE_REGISTER_CLASS(BoxCollider);
DECLARE_REGISTER_CLASS(SphereCollider);
DECLARE_REGISTER_CLASS(CapsuleCollider);
DECLARE_REGISTER_CLASS(MeshCollider);
DECLARE_REGISTER_CLASS(ConstantForce);
