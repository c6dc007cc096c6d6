/*
 * Keeps one vertex array object per key, made at the first request and bound again later. Bind
 * asks Find first and calls Create on a miss; FindInMap and Create both refresh the last-object
 * shortcut.
 */
#include "Runtime/GfxDevice/GLVertexArrayObjects.h"

bool VertexArrayObjectsGL::Bind(GLFunctions& gl, uint32_t key)
{
    const GLuint found = Find(key);
    if (found)
    {
        gl.BindVertexArrayOES(found);
        return true;
    }
    gl.BindVertexArrayOES(0);
    gl.BindVertexArrayOES(Create(gl, key));
    return false;
}

GLuint VertexArrayObjectsGL::FindInMap(uint32_t key)
{
    auto found = m_Objects.find(key);
    if (found == m_Objects.end())
        return 0;
    m_LastKey = key;
    m_LastObject = found->second;
    return found->second;
}

GLuint VertexArrayObjectsGL::Create(GLFunctions& gl, uint32_t key)
{
    GLuint object = 0;
    gl.GenVertexArraysOES(1, &object);
    m_Objects[key] = object;
    m_LastKey = key;
    m_LastObject = object;
    return object;
}

void VertexArrayObjectsGL::Delete(GLFunctions& gl)
{
    for (auto& entry : m_Objects)
        if (entry.second && gl.DeleteVertexArraysOES)
            gl.DeleteVertexArraysOES(1, &entry.second);
    // Clearing the shortcut along with the map stops a later Find from returning a deleted object.
    Forget();
}
