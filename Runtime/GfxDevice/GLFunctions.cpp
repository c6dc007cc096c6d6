/*
 * Loads the GL function table, answers extension queries and counts calls for tests. The name
 * table, wrappers, load steps and install steps all come from expanding VEMTA_GL_FUNCTIONS, so
 * they share one order and one set of names. While a GLCallCounter lives, calls through its table
 * go to a wrapper, which raises a count and forwards to the saved table. That saved table and the
 * counts are file-wide, which is why only one counter can work at a time.
 */
#include "Runtime/GfxDevice/GLFunctions.h"

#include <cstring>
#include <string>

#include "Platform/GLContext/GLContext.h"

namespace
{
// Indexed by GLFunctionIndex; both expand from the same list, so position and enumerator agree.
const char* const kGLFunctionNames[kGLFunctionCount] = {
#define VEMTA_GL_NAME(ret, name, params, args) "gl" #name,
    VEMTA_GL_FUNCTIONS(VEMTA_GL_NAME)
#undef VEMTA_GL_NAME
};

// The counting layer: calls go through these wrappers, which count and forward to the saved table.
GLFunctions s_CountedOriginal;
int s_CallCounts[kGLFunctionCount];
bool s_CounterActive = false;

// A wrapper is a plain function with the signature of its GL entry, so it can stand in the table
// but has no object to reach; it finds its count and target in statics.
#define VEMTA_GL_COUNTING_WRAPPER(ret, name, params, args)      \
    ret GL_APIENTRY Counted_##name params                        \
    {                                                            \
        ++s_CallCounts[kGLFunc_##name];                          \
        return s_CountedOriginal.name args;                      \
    }
VEMTA_GL_FUNCTIONS(VEMTA_GL_COUNTING_WRAPPER)
#undef VEMTA_GL_COUNTING_WRAPPER
}  // namespace

bool LoadGLFunctions(GLFunctions& gl, GLGetProcAddressFunc getProcAddress)
{
    // Leaves the entries null before loading; this works because the struct holds only plain
    // pointers and a flag.
    std::memset(&gl, 0, sizeof(gl));
    bool ok = true;
#define VEMTA_GL_LOAD(ret, name, params, args)                                                    \
    gl.name = reinterpret_cast<ret(GL_APIENTRY*) params>(getProcAddress("gl" #name));             \
    if (!gl.name && kGLFunc_##name <= kGLFunc_Viewport)                                          \
        ok = false;
    // Viewport is the last entry of the shared group, so a null pointer up to it makes the result
    // false. Later entries may be missing, and loading goes on after a failure.
    VEMTA_GL_FUNCTIONS(VEMTA_GL_LOAD)
#undef VEMTA_GL_LOAD
    gl.extensions = nullptr;
    gl.extensionsFetched = false;
    return ok;
}

bool LoadGLFunctionsFromContext(GLFunctions& gl)
{
    return LoadGLFunctions(gl, &GLContextGetProcAddress);
}

const char* GetGLFunctionName(GLFunctionIndex index)
{
    return kGLFunctionNames[index];
}

bool IsExtensionInString(const char* extensions, const char* name)
{
    if (!extensions || !name || !*name || std::strchr(name, ' '))
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + 1, name))
    {
        // In "GL_AB GL_A" a search for "GL_A" first hits position 0, where 'B' follows, and is
        // refused; the next hit at 6 starts after a space and ends the string, so it counts.
        const bool startOk = p == extensions || p[-1] == ' ';
        const bool endOk = p[length] == '\0' || p[length] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}

bool HasGLExtension(GLFunctions& gl, const char* name)
{
    if (!gl.extensionsFetched)
    {
        gl.extensions = gl.GetString ? reinterpret_cast<const char*>(gl.GetString(GL_EXTENSIONS)) : nullptr;
        // Set even when the string came back null, so a failed query is remembered and not
        // repeated.
        gl.extensionsFetched = true;
    }
    return IsExtensionInString(gl.extensions, name);
}

GLCallCounter::GLCallCounter(GLFunctions& gl) : m_Table(gl), m_Original(gl)
{
    // Must be saved before the wrappers are installed; otherwise they would forward to themselves
    // without end.
    s_CountedOriginal = gl;
    s_CounterActive = true;
    Reset();
#define VEMTA_GL_INSTALL(ret, name, params, args) \
    if (gl.name)                                  \
        gl.name = &Counted_##name;
    VEMTA_GL_FUNCTIONS(VEMTA_GL_INSTALL)
#undef VEMTA_GL_INSTALL
}

GLCallCounter::~GLCallCounter()
{
    // The string may have been fetched while counting. Restoring the whole table would bring back
    // the older cache state, so the current one is carried across.
    const char* extensions = m_Table.extensions;
    const bool fetched = m_Table.extensionsFetched;
    m_Table = m_Original;
    m_Table.extensions = extensions;
    m_Table.extensionsFetched = fetched;
    s_CounterActive = false;
}

int GLCallCounter::Count(GLFunctionIndex index) const
{
    return s_CallCounts[index];
}

int GLCallCounter::Count(const char* name) const
{
    // "BlendFunc" becomes "glBlendFunc" before the comparison; a name that is not in the list
    // counts as 0.
    std::string full = std::strncmp(name, "gl", 2) == 0 ? name : std::string("gl") + name;
    for (int i = 0; i < kGLFunctionCount; ++i)
        if (full == kGLFunctionNames[i])
            return s_CallCounts[i];
    return 0;
}

int GLCallCounter::Total() const
{
    int total = 0;
    for (int count : s_CallCounts)
        total += count;
    return total;
}

void GLCallCounter::Reset()
{
    std::memset(s_CallCounts, 0, sizeof(s_CallCounts));
}
