/*
 * Both structs issue their calls through a GLFunctions table they hold by reference, and both get
 * their programs from LinkRawProgram. RawGLES2Scene uploads its meshes once in the constructor,
 * then each frame sets the pipeline state it needs and draws the cubes into whichever framebuffer
 * is bound. RawGLES2Framebuffer redirects that drawing: call Begin, then DrawCubes, then
 * CopyToScreen. DrawFrame and CopyToScreen end with Finish, so a caller's timer covers the
 * rendering, while DrawCubes returns without waiting. A GL context has to be current from
 * construction through destruction.
 */
#pragma once
// Hand-written OpenGL ES 2.0 loops that benchmarks measure the engine against: the 2,000 lit cubes
// of the device scene, and a framebuffer object that a frame is drawn into and then copied to the
// screen by one textured quad.

#include <vector>

#include "bench/GfxDeviceBenchScene.h"

inline GLuint CompileRawShader(GLFunctions& gl, GLenum kind, const char* text)
{
    // The null length array tells GL that the text ends at its terminating zero. GL copies the
    // source, so the text need not outlive this call.
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    return shader;
}

// A program from two sources, with the attribute locations given in order from 0.
inline GLuint LinkRawProgram(GLFunctions& gl, const char* vertex, const char* fragment,
                             const std::vector<const char*>& attributes)
{
    const GLuint vs = CompileRawShader(gl, GL_VERTEX_SHADER, vertex);
    const GLuint fs = CompileRawShader(gl, GL_FRAGMENT_SHADER, fragment);
    const GLuint program = gl.CreateProgram();
    // Locations take effect at the next link, so they are bound before LinkProgram. The index in
    // the list is the location: {"position", "unused", "normal"} puts normal at 2. GL accepts a
    // bound name that the shader does not declare, which is how a slot is skipped.
    for (size_t i = 0; i < attributes.size(); ++i)
        gl.BindAttribLocation(program, GLuint(i), attributes[i]);
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // A shader still attached is only marked for deletion; it goes away with the program, so
    // callers have just the program to delete.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    return program;
}

// Computes out = a * b, so b is applied to a vector first. Element (row, column) sits at row + 4 *
// column: row 1, column 2 is out[9] = a[1]*b[8] + a[5]*b[9] + a[9]*b[10] + a[13]*b[11]. The result
// is written while the inputs are still being read, so out must not overlap a or b.
inline void MultiplyColumnMajor(const float a[16], const float b[16], float out[16])
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[row + 4 * k] * b[k + 4 * column];
            out[row + 4 * column] = sum;
        }
}

// The hand-written loop of the lit cubes: one program with the same lighting, buffers bound per
// mesh, two matrix uniforms and a draw per mesh.
struct RawGLES2Scene
{
    // Held by reference and used again in the destructor, so the table has to outlive the scene.
    GLFunctions& gl;
    GLuint program = 0;
    GLint mvpLocation = -1, normalLocation = -1;
    // Parallel lists: entry m of each belongs to distinct mesh m, and DrawCubes indexes both with
    // the same number.
    std::vector<GLuint> vertexBuffers, indexBuffers;
    std::vector<std::vector<float>> worlds = MakeWorldMatrices();

    explicit RawGLES2Scene(GLFunctions& table) : gl(table)
    {
        // The normal goes to attribute 2, as the device binds it.
        program = LinkRawProgram(gl,
                                 "attribute vec4 position;\nattribute vec3 normal;\nuniform mat4 mvp;\n"
                                 "uniform mat3 normalMatrix;\nvarying lowp vec4 color;\n"
                                 "void main() {\n"
                                 "  vec3 n = normalize(normalMatrix * normal);\n"
                                 "  float d = max(dot(n, vec3(-0.3, 0.5, 0.8)), 0.0);\n"
                                 "  color = vec4(vec3(0.2) * vec3(0.2) + d * vec3(0.8, 0.7, 0.6), 1.0);\n"
                                 "  gl_Position = mvp * position;\n}\n",
                                 "varying lowp vec4 color;\nvoid main() { gl_FragColor = color; }\n",
                                 {"position", "unused", "normal"});
        // Locations are known only after linking, and stay valid as long as the program is not
        // linked again.
        mvpLocation = gl.GetUniformLocation(program, "mvp");
        normalLocation = gl.GetUniformLocation(program, "normalMatrix");
        for (int i = 0; i < kDistinctMeshes; ++i)
        {
            const CubeMesh mesh(MeshSize(i));
            const std::vector<float> interleaved = mesh.Interleaved();
            GLuint buffers[2];
            gl.GenBuffers(2, buffers);
            gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            // Sizes are in bytes: 4 per float here and 2 per index below, which matches the
            // GL_UNSIGNED_SHORT in the draw call.
            gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * 4), interleaved.data(), GL_STATIC_DRAW);
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * 2), mesh.indices.data(),
                          GL_STATIC_DRAW);
            vertexBuffers.push_back(buffers[0]);
            indexBuffers.push_back(buffers[1]);
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ~RawGLES2Scene()
    {
        gl.DeleteBuffers(GLsizei(vertexBuffers.size()), vertexBuffers.data());
        gl.DeleteBuffers(GLsizei(indexBuffers.size()), indexBuffers.data());
        gl.DeleteProgram(program);
    }

    void DrawFrame()
    {
        // The cubes go to whichever framebuffer is bound; Finish then blocks until GL has
        // completed them, so the frame's cost falls inside the caller's measurement.
        DrawCubes();
        gl.Finish();
    }

    // The cubes into the bound framebuffer, without waiting for them.
    void DrawCubes()
    {
        // Selects the default vertex array, so the attribute and index-buffer changes below do not
        // alter a vertex array object that other code left bound.
        gl.BindVertexArrayOES(0);
        gl.ClearColor(0.1f, 0.1f, 0.2f, 1);
        // Clear obeys the depth and colour write masks, so both are opened first; with a mask left
        // off by earlier drawing, that buffer would keep its old contents.
        gl.DepthMask(GL_TRUE);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Viewport(0, 0, kWidth, kHeight);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        gl.FrontFace(GL_CW);
        gl.Disable(GL_BLEND);
        gl.UseProgram(program);
        gl.EnableVertexAttribArray(0);
        gl.EnableVertexAttribArray(2);
        float projection[16];
        Projection(projection);
        for (int i = 0; i < kMeshCount; ++i)
        {
            // Cycles through the distinct meshes, so when there is more than one, neighbouring
            // draws use different buffers and the binds below are real switches.
            const int mesh = i % kDistinctMeshes;
            gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffers[mesh]);
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers[mesh]);
            // The pointer call records the array buffer bound at that moment, so it has to follow
            // the bind and be repeated per mesh. A vertex is 24 bytes: three position floats at
            // offset 0 and three normal floats at offset 12.
            gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
            gl.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
            const float* world = worlds[i].data();
            float mvp[16];
            MultiplyColumnMajor(projection, world, mvp);
            // The upper-left 3x3 of the column-major world matrix: indices 3 and 7 are the bottom
            // row, and 12 to 14 the translation, which must not affect a direction. Using it
            // without an inverse transpose holds for rotation and uniform scale; the shader
            // normalizes the length away.
            const float normal[9] = {world[0], world[1], world[2], world[4], world[5], world[6], world[8], world[9], world[10]};
            gl.UniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvp);
            gl.UniformMatrix3fv(normalLocation, 1, GL_FALSE, normal);
            // 36 indices are 6 faces of 2 triangles with 3 corners each; the null pointer is
            // offset 0 in the bound index buffer.
            gl.DrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        // Arrays, buffers and program are released, so later drawing does not fetch from these
        // buffers by accident. The depth, cull and blend state stays as set above.
        gl.DisableVertexAttribArray(0);
        gl.DisableVertexAttribArray(2);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl.UseProgram(0);
    }
};


// A screen-sized colour texture with a depth buffer: Begin draws into it, CopyToScreen draws it
// over the back buffer with one textured quad and waits for the frame.
struct RawGLES2Framebuffer
{
    GLFunctions& gl;
    GLuint framebuffer = 0, colour = 0, depth = 0, program = 0;

    explicit RawGLES2Framebuffer(GLFunctions& table) : gl(table)
    {
        gl.GenTextures(1, &colour);
        gl.BindTexture(GL_TEXTURE_2D, colour);
        // Null data allocates the storage with undefined contents, so a frame has to clear or
        // cover it before it is copied.
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has a single level, so the minifying filter must not use mipmaps, and ES 2.0
        // wants clamped edges when a size is not a power of two. With the defaults the texture
        // could be incomplete and sample as black.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.BindTexture(GL_TEXTURE_2D, 0);
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        // ES 2.0 requires all attachments to have the same size, so this must change together with
        // the colour texture.
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kWidth, kHeight);
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        gl.GenFramebuffers(1, &framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        program = LinkRawProgram(gl,
                                 "attribute vec4 position;\nvarying mediump vec2 uv;\n"
                                 "void main() { uv = position.xy * 0.5 + 0.5; gl_Position = position; }\n",
                                 "uniform sampler2D source;\nvarying mediump vec2 uv;\n"
                                 "void main() { gl_FragColor = texture2D(source, uv); }\n",
                                 {"position"});
    }
    ~RawGLES2Framebuffer()
    {
        gl.DeleteFramebuffers(1, &framebuffer);
        gl.DeleteRenderbuffers(1, &depth);
        gl.DeleteTextures(1, &colour);
        gl.DeleteProgram(program);
    }

    // Only binds the target; clearing and the viewport are left to the drawing that follows, as
    // DrawCubes does.
    void Begin() { gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer); }

    void CopyToScreen()
    {
        // Corners in strip order, already in clip space. The vertex shader maps them to texture
        // coordinates with xy * 0.5 + 0.5, so (-1, -1) samples (0, 0) and (1, 1) samples (1, 1).
        static const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, kWidth, kHeight);
        // DrawCubes leaves depth testing and culling on; either could reject parts of the quad,
        // and blending would mix it with the old back buffer.
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Disable(GL_BLEND);
        gl.UseProgram(program);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, colour);
        // The sampler takes the number of the texture unit, 0 for GL_TEXTURE0, and not the
        // texture's name.
        gl.Uniform1i(gl.GetUniformLocation(program, "source"), 0);
        // With no array buffer bound, the pointer below is read as a client memory address;
        // otherwise it would be taken as an offset into the buffer. GL fills in z = 0 and w = 1
        // for the two-float positions.
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, quad);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.DisableVertexAttribArray(0);
        // Unbinding keeps the texture from being a sampling source while the next Begin makes it
        // the render target.
        gl.BindTexture(GL_TEXTURE_2D, 0);
        gl.UseProgram(0);
        gl.Finish();
    }
};
