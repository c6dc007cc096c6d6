#include "Runtime/GfxDevice/GLVertexArrayObjects.h"

bool VertexArrayObjectsGL::Bind(GLFunctions& gl, uint32_t key)
{
    auto found = m_Objects.find(key);
    if (found != m_Objects.end())
    {
        gl.BindVertexArrayOES(found->second);
        return true;
    }
    gl.BindVertexArrayOES(0);
    GLuint object = 0;
    gl.GenVertexArraysOES(1, &object);
    m_Objects[key] = object;
    gl.BindVertexArrayOES(object);
    return false;
}

void VertexArrayObjectsGL::Delete(GLFunctions& gl)
{
    for (auto& entry : m_Objects)
        if (entry.second && gl.DeleteVertexArraysOES)
            gl.DeleteVertexArraysOES(1, &entry.second);
    m_Objects.clear();
}
