// Frames per second drawing 2,000 small lit meshes through the OpenGL ES 2.0 device (fixed-function state
// emulated by generated programs) on the headless context, against a minimal hand-written OpenGL ES 2.0
// loop with one lighting program in the same process.
// Counters: "fps" per benchmark; BM_DeviceToRawRatio_GLES20 reports "ratio" = device frame time / raw frame time.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/GfxDeviceBenchScene.h"

namespace
{
void Multiply(const float a[16], const float b[16], float out[16])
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

// The hand-written loop: one program with the same lighting, buffers bound per mesh, two matrix uniforms and
// a draw per mesh.
struct RawGLES2Scene
{
    GLFunctions& gl;
    GLuint program = 0;
    GLint mvpLocation = -1, normalLocation = -1;
    std::vector<GLuint> vertexBuffers, indexBuffers;
    std::vector<std::vector<float>> worlds = MakeWorldMatrices();

    static GLuint Compile(GLFunctions& gl, GLenum kind, const char* text)
    {
        const GLuint shader = gl.CreateShader(kind);
        gl.ShaderSource(shader, 1, &text, nullptr);
        gl.CompileShader(shader);
        return shader;
    }

    explicit RawGLES2Scene(GLFunctions& table) : gl(table)
    {
        const GLuint vs = Compile(gl, GL_VERTEX_SHADER,
                                  "attribute vec4 position;\nattribute vec3 normal;\nuniform mat4 mvp;\n"
                                  "uniform mat3 normalMatrix;\nvarying lowp vec4 color;\n"
                                  "void main() {\n"
                                  "  vec3 n = normalize(normalMatrix * normal);\n"
                                  "  float d = max(dot(n, vec3(-0.3, 0.5, 0.8)), 0.0);\n"
                                  "  color = vec4(vec3(0.2) * vec3(0.2) + d * vec3(0.8, 0.7, 0.6), 1.0);\n"
                                  "  gl_Position = mvp * position;\n}\n");
        const GLuint fs = Compile(gl, GL_FRAGMENT_SHADER,
                                  "varying lowp vec4 color;\nvoid main() { gl_FragColor = color; }\n");
        program = gl.CreateProgram();
        gl.BindAttribLocation(program, 0, "position");
        gl.BindAttribLocation(program, 2, "normal");
        gl.AttachShader(program, vs);
        gl.AttachShader(program, fs);
        gl.LinkProgram(program);
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        mvpLocation = gl.GetUniformLocation(program, "mvp");
        normalLocation = gl.GetUniformLocation(program, "normalMatrix");
        for (int i = 0; i < kDistinctMeshes; ++i)
        {
            const CubeMesh mesh(MeshSize(i));
            const std::vector<float> interleaved = mesh.Interleaved();
            GLuint buffers[2];
            gl.GenBuffers(2, buffers);
            gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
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
        gl.BindVertexArrayOES(0);
        gl.ClearColor(0.1f, 0.1f, 0.2f, 1);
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
            const int mesh = i % kDistinctMeshes;
            gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffers[mesh]);
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers[mesh]);
            gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
            gl.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
            const float* world = worlds[i].data();
            float mvp[16];
            Multiply(projection, world, mvp);
            const float normal[9] = {world[0], world[1], world[2], world[4], world[5], world[6], world[8], world[9], world[10]};
            gl.UniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvp);
            gl.UniformMatrix3fv(normalLocation, 1, GL_FALSE, normal);
            gl.DrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.DisableVertexAttribArray(0);
        gl.DisableVertexAttribArray(2);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl.UseProgram(0);
        gl.Finish();
    }
};

}  // namespace

static void BM_DeviceLitMeshes_GLES20(benchmark::State& state)
{
    BenchContext context(2, &CreateGfxDeviceGLES20);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    DeviceScene scene(*context.device);
    RunFrames(state, scene);
}
BENCHMARK(BM_DeviceLitMeshes_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_RawGLLitMeshes_GLES20(benchmark::State& state)
{
    BenchContext context(2, &CreateGfxDeviceGLES20);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    RawGLES2Scene scene(context.gl);
    RunFrames(state, scene);
}
BENCHMARK(BM_RawGLLitMeshes_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_DeviceToRawRatio_GLES20(benchmark::State& state)
{
    BenchContext context(2, &CreateGfxDeviceGLES20);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    DeviceScene deviceScene(*context.device);
    RawGLES2Scene rawScene(context.gl);
    RunDeviceToRawRatio(state, context, deviceScene, rawScene);
}
BENCHMARK(BM_DeviceToRawRatio_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
