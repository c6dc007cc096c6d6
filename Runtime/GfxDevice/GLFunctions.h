/*
 * Names the GL entry points once, in VEMTA_GL_FUNCTIONS, and expands that list wherever one item
 * per function is needed: the index enum, the pointer members, and the names, loading and counting
 * behind the declarations here. A device fills a GLFunctions with one of the load calls while its
 * context is in use, then makes its GL calls through the members. HasGLExtension keeps its string
 * in the same table. GLCallCounter swaps the pointers of a loaded table for counting ones and puts
 * the former ones back when it ends.
 */
#pragma once
// The GL entry points of both OpenGL ES devices, loaded per device through the GL context's
// get-proc-address call into one table. Tests swap in a call-counting layer over the same table.

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// F(return type, name without the "gl" prefix, parameter list, argument list)
#define VEMTA_GL_FUNCTIONS(F)                                                                                  \
    /* shared by OpenGL ES 1.1 and 2.0 */                                                                      \
    F(void, ActiveTexture, (GLenum texture), (texture))                                                        \
    F(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                      \
    F(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                   \
    F(void, BlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                   \
    F(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                      \
      (target, size, data, usage))                                                                             \
    F(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                \
      (target, offset, size, data))                                                                            \
    F(void, Clear, (GLbitfield mask), (mask))                                                                  \
    F(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                            \
    F(void, ClearDepthf, (GLfloat d), (d))                                                                     \
    F(void, ClearStencil, (GLint s), (s))                                                                      \
    F(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                     \
    F(void, CompressedTexImage2D,                                                                              \
      (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border,         \
       GLsizei imageSize, const void* data),                                                                   \
      (target, level, internalformat, width, height, border, imageSize, data))                                 \
    F(void, CopyTexSubImage2D,                                                                                 \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,              \
       GLsizei height),                                                                                        \
      (target, level, xoffset, yoffset, x, y, width, height))                                                  \
    F(void, CullFace, (GLenum mode), (mode))                                                                   \
    F(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                   \
    F(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                \
    F(void, DepthFunc, (GLenum func), (func))                                                                  \
    F(void, DepthMask, (GLboolean flag), (flag))                                                               \
    F(void, Disable, (GLenum cap), (cap))                                                                      \
    F(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                       \
    F(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                      \
      (mode, count, type, indices))                                                                            \
    F(void, Enable, (GLenum cap), (cap))                                                                       \
    F(void, Finish, (void), ())                                                                                \
    F(void, Flush, (void), ())                                                                                 \
    F(void, FrontFace, (GLenum mode), (mode))                                                                  \
    F(void, GenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))                                            \
    F(void, GenTextures, (GLsizei n, GLuint* textures), (n, textures))                                         \
    F(void, GetBooleanv, (GLenum pname, GLboolean* data), (pname, data))                                       \
    F(GLenum, GetError, (void), ())                                                                            \
    F(void, GetFloatv, (GLenum pname, GLfloat* data), (pname, data))                                           \
    F(void, GetIntegerv, (GLenum pname, GLint* data), (pname, data))                                           \
    F(const GLubyte*, GetString, (GLenum name), (name))                                                        \
    F(void, GetTexParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params))          \
    F(void, Hint, (GLenum target, GLenum mode), (target, mode))                                                \
    F(GLboolean, IsBuffer, (GLuint buffer), (buffer))                                                          \
    F(GLboolean, IsEnabled, (GLenum cap), (cap))                                                               \
    F(GLboolean, IsTexture, (GLuint texture), (texture))                                                       \
    F(void, LineWidth, (GLfloat width), (width))                                                               \
    F(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                          \
    F(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                   \
    F(void, ReadPixels,                                                                                        \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),             \
      (x, y, width, height, format, type, pixels))                                                             \
    F(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                 \
    F(void, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                             \
    F(void, StencilMask, (GLuint mask), (mask))                                                                \
    F(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                        \
    F(void, TexImage2D,                                                                                        \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,          \
       GLenum format, GLenum type, const void* pixels),                                                        \
      (target, level, internalformat, width, height, border, format, type, pixels))                            \
    F(void, TexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))               \
    F(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                 \
    F(void, TexSubImage2D,                                                                                     \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, \
       GLenum type, const void* pixels),                                                                       \
      (target, level, xoffset, yoffset, width, height, format, type, pixels))                                  \
    F(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                \
    /* OpenGL ES 1.1 fixed function */                                                                         \
    F(void, AlphaFunc, (GLenum func, GLfloat ref), (func, ref))                                                \
    F(void, ClientActiveTexture, (GLenum texture), (texture))                                                  \
    F(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                               \
    F(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                      \
      (size, type, stride, pointer))                                                                           \
    F(void, DisableClientState, (GLenum array), (array))                                                       \
    F(void, EnableClientState, (GLenum array), (array))                                                        \
    F(void, Fogf, (GLenum pname, GLfloat param), (pname, param))                                               \
    F(void, Fogfv, (GLenum pname, const GLfloat* params), (pname, params))                                     \
    F(void, Fogx, (GLenum pname, GLfixed param), (pname, param))                                               \
    F(void, GetTexEnviv, (GLenum target, GLenum pname, GLint* params), (target, pname, params))                \
    F(void, LightModelf, (GLenum pname, GLfloat param), (pname, param))                                        \
    F(void, LightModelfv, (GLenum pname, const GLfloat* params), (pname, params))                              \
    F(void, Lightf, (GLenum light, GLenum pname, GLfloat param), (light, pname, param))                        \
    F(void, Lightfv, (GLenum light, GLenum pname, const GLfloat* params), (light, pname, params))              \
    F(void, LoadIdentity, (void), ())                                                                          \
    F(void, LoadMatrixf, (const GLfloat* m), (m))                                                              \
    F(void, Materialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))                       \
    F(void, Materialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params))             \
    F(void, MatrixMode, (GLenum mode), (mode))                                                                 \
    F(void, MultMatrixf, (const GLfloat* m), (m))                                                              \
    F(void, NormalPointer, (GLenum type, GLsizei stride, const void* pointer), (type, stride, pointer))        \
    F(void, Rotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))                       \
    F(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                   \
      (size, type, stride, pointer))                                                                           \
    F(void, TexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                     \
    F(void, TexEnvfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params))           \
    F(void, TexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))                       \
    F(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                     \
      (size, type, stride, pointer))                                                                           \
    /* OES framebuffer objects and vertex-array objects (OpenGL ES 1.1 names) */                               \
    F(void, BindFramebufferOES, (GLenum target, GLuint framebuffer), (target, framebuffer))                    \
    F(void, BindRenderbufferOES, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                 \
    F(GLenum, CheckFramebufferStatusOES, (GLenum target), (target))                                            \
    F(void, DeleteFramebuffersOES, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                 \
    F(void, DeleteRenderbuffersOES, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))              \
    F(void, FramebufferRenderbufferOES,                                                                        \
      (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),                      \
      (target, attachment, renderbuffertarget, renderbuffer))                                                  \
    F(void, FramebufferTexture2DOES,                                                                           \
      (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),                       \
      (target, attachment, textarget, texture, level))                                                         \
    F(void, GenFramebuffersOES, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                          \
    F(void, GenRenderbuffersOES, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))                       \
    F(void, GenerateMipmapOES, (GLenum target), (target))                                                      \
    F(void, GetRenderbufferParameterivOES, (GLenum target, GLenum pname, GLint* params),                       \
      (target, pname, params))                                                                                 \
    F(GLboolean, IsFramebufferOES, (GLuint framebuffer), (framebuffer))                                        \
    F(void, RenderbufferStorageOES, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),     \
      (target, internalformat, width, height))                                                                 \
    F(void, BindVertexArrayOES, (GLuint array), (array))                                                       \
    F(void, DeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays))                             \
    F(void, GenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays))                                      \
    F(void*, MapBufferOES, (GLenum target, GLenum access), (target, access))                                   \
    F(GLboolean, UnmapBufferOES, (GLenum target), (target))                                                    \
    /* OpenGL ES 2.0 */                                                                                        \
    F(void, AttachShader, (GLuint program, GLuint shader), (program, shader))                                  \
    F(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))    \
    F(void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                       \
    F(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                    \
    F(void, BlendEquation, (GLenum mode), (mode))                                                              \
    F(void, BlendFuncSeparate, (GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha),               \
      (srcRGB, dstRGB, srcAlpha, dstAlpha))                                                                    \
    F(GLenum, CheckFramebufferStatus, (GLenum target), (target))                                               \
    F(void, CompileShader, (GLuint shader), (shader))                                                          \
    F(GLuint, CreateProgram, (void), ())                                                                       \
    F(GLuint, CreateShader, (GLenum type), (type))                                                             \
    F(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                    \
    F(void, DeleteProgram, (GLuint program), (program))                                                        \
    F(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))                 \
    F(void, DeleteShader, (GLuint shader), (shader))                                                           \
    F(void, DetachShader, (GLuint program, GLuint shader), (program, shader))                                  \
    F(void, DisableVertexAttribArray, (GLuint index), (index))                                                 \
    F(void, EnableVertexAttribArray, (GLuint index), (index))                                                  \
    F(void, FramebufferRenderbuffer,                                                                           \
      (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),                      \
      (target, attachment, renderbuffertarget, renderbuffer))                                                  \
    F(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture,         \
                                   GLint level),                                                               \
      (target, attachment, textarget, texture, level))                                                         \
    F(void, GenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                             \
    F(void, GenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))                          \
    F(void, GenerateMipmap, (GLenum target), (target))                                                         \
    F(void, GetActiveAttrib,                                                                                   \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,              \
       GLchar* name),                                                                                          \
      (program, index, bufSize, length, size, type, name))                                                     \
    F(void, GetActiveUniform,                                                                                  \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,              \
       GLchar* name),                                                                                          \
      (program, index, bufSize, length, size, type, name))                                                     \
    F(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))                         \
    F(void, GetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname,              \
                                                  GLint* params),                                              \
      (target, attachment, pname, params))                                                                     \
    F(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),            \
      (program, bufSize, length, infoLog))                                                                     \
    F(void, GetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))             \
    F(void, GetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params)) \
    F(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),              \
      (shader, bufSize, length, infoLog))                                                                      \
    F(void, GetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source),                \
      (shader, bufSize, length, source))                                                                       \
    F(void, GetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))                \
    F(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name))                        \
    F(void, GetVertexAttribiv, (GLuint index, GLenum pname, GLint* params), (index, pname, params))            \
    F(GLboolean, IsFramebuffer, (GLuint framebuffer), (framebuffer))                                           \
    F(GLboolean, IsProgram, (GLuint program), (program))                                                       \
    F(GLboolean, IsRenderbuffer, (GLuint renderbuffer), (renderbuffer))                                        \
    F(GLboolean, IsShader, (GLuint shader), (shader))                                                          \
    F(void, LinkProgram, (GLuint program), (program))                                                          \
    F(void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),        \
      (target, internalformat, width, height))                                                                 \
    F(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),    \
      (shader, count, string, length))                                                                         \
    F(void, StencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask))  \
    F(void, StencilMaskSeparate, (GLenum face, GLuint mask), (face, mask))                                     \
    F(void, StencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass),                      \
      (face, sfail, dpfail, dppass))                                                                           \
    F(void, Uniform1f, (GLint location, GLfloat v0), (location, v0))                                           \
    F(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))        \
    F(void, Uniform1i, (GLint location, GLint v0), (location, v0))                                             \
    F(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))       \
    F(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))       \
    F(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))       \
    F(void, UniformMatrix2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),      \
      (location, count, transpose, value))                                                                     \
    F(void, UniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),      \
      (location, count, transpose, value))                                                                     \
    F(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),      \
      (location, count, transpose, value))                                                                     \
    F(void, UseProgram, (GLuint program), (program))                                                           \
    F(void, ValidateProgram, (GLuint program), (program))                                                      \
    F(void, VertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w))   \
    F(void, VertexAttribPointer,                                                                               \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),       \
      (index, size, type, normalized, stride, pointer))

// The position in the list is the value, starting with kGLFunc_ActiveTexture at 0 and
// kGLFunc_BindBuffer at 1, and the closing kGLFunctionCount is therefore the number of functions
// and the size of the tables indexed by it. Order carries meaning too: LoadGLFunctions requires
// the entries up to kGLFunc_Viewport. A function added before Viewport becomes required on both
// devices, and one added after it is optional. Viewport has to remain the last of the shared
// group.
enum GLFunctionIndex
{
// Only the name is used here; the return type and the two lists are dropped. The entry for Enable
// becomes "kGLFunc_Enable,", and the comma at the end of the last expansion is what lets
// kGLFunctionCount follow directly.
#define VEMTA_GL_ENUM(ret, name, params, args) kGLFunc_##name,
    // The group headings inside the list are block comments because its lines are joined by
    // backslashes: a "//" comment there would swallow every entry after it. Inserting a function
    // shifts the values behind it, so an index is good only within one build and should not be
    // stored.
    VEMTA_GL_FUNCTIONS(VEMTA_GL_ENUM)
#undef VEMTA_GL_ENUM
    kGLFunctionCount
};

// One pointer per GL entry point, named without the "gl" prefix: gl.Enable(GL_BLEND).
struct GLFunctions
{
// The entry for Enable becomes "void(GL_APIENTRY* Enable)(GLenum cap);". The parameter list
// arrives in its own parentheses, so its commas do not split it into several macro arguments.
// GL_APIENTRY has to be part of the pointer type because it carries the platform's calling
// convention for GL; where that differs from the default, a call through a pointer without it
// would pass its arguments wrongly.
#define VEMTA_GL_MEMBER(ret, name, params, args) ret(GL_APIENTRY* name) params;
    // After a successful load the entries up to Viewport are set, but any later one may be null,
    // such as the fixed-function calls, the OES objects or the shader calls. Check the pointer
    // before using one of those. A pointer alone does not prove support, since a platform's loader
    // may return one for a function the current context cannot run; for an extension such as
    // vertex-array objects, ask HasGLExtension as well. The struct is zeroed with memset and
    // copied by plain assignment, so its members must stay plain data.
    VEMTA_GL_FUNCTIONS(VEMTA_GL_MEMBER)
#undef VEMTA_GL_MEMBER

    // Extension string of the context the table was loaded for, fetched once.
    const char* extensions;
    // Kept apart from the pointer because null is also a possible answer: when glGetString fails,
    // the flag is true and the pointer null, and later queries report every extension as absent
    // without asking again. Loading sets the flag to false, so a table must be loaded before its
    // first extension query. A table that is to serve a different context has to be loaded again,
    // or it would go on answering with the old context's string.
    bool extensionsFetched;
};

// Receives the full name, such as "glEnable", and returns the function's address or null when
// there is none; LoadGLFunctions casts the result to the type of the entry. Being a plain function
// pointer, it has no room for user data: a test can pass a function or a lambda without captures
// that hands out stubs, but anything such a loader needs to remember must live outside it.
typedef void* (*GLGetProcAddressFunc)(const char* name);

// Fills every entry from the given loader ("gl" + name); false when a shared entry point is missing.
bool LoadGLFunctions(GLFunctions& gl, GLGetProcAddressFunc getProcAddress);
// Loads through the GL-context layer of the platform.
bool LoadGLFunctionsFromContext(GLFunctions& gl);
// The result includes the prefix, so kGLFunc_Enable gives "glEnable". It points to a string
// literal, which the caller must not free and may keep. The index is used unchecked and must be
// below kGLFunctionCount.
const char* GetGLFunctionName(GLFunctionIndex index);

// A name that is empty or holds a space is never present; otherwise it must be a whole word of the list.
bool IsExtensionInString(const char* extensions, const char* name);
// The table's extension string (fetched once) tested with IsExtensionInString.
bool HasGLExtension(GLFunctions& gl, const char* name);

// While alive, counts every call made through the table (tests). One counter at a time.
class GLCallCounter
{
public:
    // Takes a table that is already loaded, saves its pointers, sets the counts to 0 and then
    // installs the wrappers. Null entries stay null, so code that checks for an optional function
    // takes the same path with and without counting. Counting is tied to the table and not to GL
    // itself: calls made through another table, or through a copy taken earlier, are not seen.
    explicit GLCallCounter(GLFunctions& gl);
    // Writes the saved pointers back over the whole table, so an entry changed by hand during
    // counting is lost. The extension string and its flag are the exception and keep their present
    // values, which spares a second fetch. The table must still exist at this point, so declare it
    // before the counter.
    ~GLCallCounter();
    // Two counters on one table would both restore it: the first to end would stop the counting
    // while the other was still in use.
    GLCallCounter(const GLCallCounter&) = delete;
    // The reference member already rules out a generated assignment; deleting it says so openly
    // and gives a clearer error.
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    // Reads one slot directly, without the text search the overload by name makes. After two
    // gl.Enable calls since the last reset, Count(kGLFunc_Enable) is 2. A call is counted as it
    // enters the wrapper, before it is forwarded, so it counts whatever GL makes of it, including
    // when GL records an error. The index is not checked and must be below kGLFunctionCount.
    int Count(GLFunctionIndex index) const;
    // By name with or without the "gl" prefix: Count("glBlendFunc").
    int Count(const char* name) const;
    // Adds up the counts of all entries, queries such as GetError and GetString included, not just
    // draws and state changes. A test expecting an exact total has to allow for the extension
    // cache: on a table that has not fetched its string yet, the first HasGLExtension adds one
    // GetString call, while later ones add none.
    int Total() const;
    // Sets the counts to 0 and leaves the wrappers in place, so counting goes on from here. It
    // lets a test measure one step alone: do the setup, reset, run the step, then read the counts.
    // The constructor calls it too, because the counts are shared statics and would still hold
    // those of an earlier counter.
    void Reset();

private:
    // A reference, because the wrappers have to go into the very table the device calls through; a
    // copy would leave the device's calls uncounted.
    GLFunctions& m_Table;
    // Copied in the constructor's initializer list, before the body installs any wrapper, so it
    // holds the real entry points and not the counting ones. It serves the restore at the end. The
    // wrappers do not use it, because as plain functions they cannot reach a member; they forward
    // through a separate static copy taken at the same stage.
    GLFunctions m_Original;
};
