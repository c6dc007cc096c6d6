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
    // The object kept for key, or 0 when there is none (nothing is bound).
    GLuint Find(uint32_t key)
    {
        if (m_LastObject && key == m_LastKey)
            return m_LastObject;
        return FindInMap(key);
    }
    // Makes a new object for key and keeps it; the caller binds it and sets up its arrays.
    GLuint Create(GLFunctions& gl, uint32_t key);
    // Deletes every kept object.
    void Delete(GLFunctions& gl);
    // Forgets the objects without deleting them (their context is gone).
    void Forget()
    {
        m_Objects.clear();
        m_LastObject = 0;
    }
    int GetCount() const { return int(m_Objects.size()); }

private:
    GLuint FindInMap(uint32_t key);

    std::map<uint32_t, GLuint> m_Objects;
    // A buffer is mostly drawn by one pass: the last object found skips the map.
    uint32_t m_LastKey = 0;
    GLuint m_LastObject = 0;
};
