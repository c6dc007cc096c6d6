#pragma once
// The vertex-array objects of one vertex buffer on the OpenGL ES devices: one per source-channel mask of the
// passes that drew it, so a repeated draw with the same pass binds its arrays with one call.

#include <cstdint>
#include <map>

#include "Runtime/GfxDevice/GLFunctions.h"

class VertexArrayObjectsGL
{
public:
    // Binds the object kept for key and returns true (its arrays are set up already); otherwise makes a new
    // one while 0 is bound (so no kept object's arrays change), keeps it, binds it and returns false.
    bool Bind(GLFunctions& gl, uint32_t key);
    // Deletes every kept object.
    void Delete(GLFunctions& gl);
    // Forgets the objects without deleting them (their context is gone).
    void Forget() { m_Objects.clear(); }
    int GetCount() const { return int(m_Objects.size()); }

private:
    std::map<uint32_t, GLuint> m_Objects;
};
