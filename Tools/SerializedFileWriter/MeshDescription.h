#pragma once
// Meshes from readable descriptions, for the "mesh" member of an object's entry:
//
//   "mesh": {"primitive": "Cube"}                         a unit cube (also "Plane", "Sphere",
//                                                         "Cylinder", "Capsule"; "size" scales it)
//   "mesh": {"vertices": [[x, y, z], ...], "normals": [...], "uv": [[u, v], ...],
//            "colors": [[r, g, b, a], ...],
//            "subMeshes": [{"indices": [0, 1, 2, ...], "strip": false}, ...],
//            "use32BitIndices": false}
//   "compression": 1                                      either form stored packed at that level
//
// The mesh is filled through its own editing operations (so sub-mesh ranges and bounds are its
// own); fields given beside it replace what it made, which lets fixtures store bad data.

#include <string>

class JsonValue;
class Object;

bool LoadMeshDescription(Object& object, const JsonValue& description, std::string& error);
