#pragma once
// The classes the mesh tests create, registered once per test program (the class registry and
// the message handlers are started once, after every class is in).

void RegisterMeshTestClassesOnce();
