// Draws frames with the engine's off-screen GL context as the player's frame does, but with many
// more driver scenes per frame: a clear, then draws each followed by a flush, then the present.
// Each flushed scene carries a fence that a rasterizer thread signals while this thread goes on.
// Usage: vemta-flushed-draw-frames <frames>; exits 0 after the last frame, 1 without a context.

#include <cstdio>
#include <cstdlib>

#include "Platform/GLContext/GLContext.h"

namespace
{
const unsigned kColorBufferBit = 0x4000;
const unsigned kDepthBufferBit = 0x0100;
const unsigned kVertexArray = 0x8074;
const unsigned kFloat = 0x1406;
const unsigned kTriangles = 0x0004;
const int kDrawsPerFrame = 4;

template <typename Function>
Function Lookup(const char* name)
{
    return reinterpret_cast<Function>(GLContextGetProcAddress(name));
}
}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 0;
    GLContext* context = GLContextCreate(1, 512, 384);
    if (context == nullptr || !GLContextSetCurrent(context))
    {
        std::fprintf(stderr, "no OpenGL ES 1.1 context\n");
        return 1;
    }
    auto clearColor = Lookup<void (*)(float, float, float, float)>("glClearColor");
    auto clear = Lookup<void (*)(unsigned)>("glClear");
    auto enableClientState = Lookup<void (*)(unsigned)>("glEnableClientState");
    auto vertexPointer = Lookup<void (*)(int, unsigned, int, const void*)>("glVertexPointer");
    auto color = Lookup<void (*)(float, float, float, float)>("glColor4f");
    auto drawArrays = Lookup<void (*)(unsigned, int, int)>("glDrawArrays");
    auto flush = Lookup<void (*)()>("glFlush");

    static const float triangle[] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
    enableClientState(kVertexArray);
    vertexPointer(3, kFloat, 0, triangle);
    for (int frame = 0; frame < frames; ++frame)
    {
        clearColor(float(frame % 256) / 255.0f, 0, 0, 1);
        clear(kColorBufferBit | kDepthBufferBit);
        for (int draw = 0; draw < kDrawsPerFrame; ++draw)
        {
            color(float(draw) / kDrawsPerFrame, 1, 0, 1);
            drawArrays(kTriangles, 0, 3);
            flush();
        }
        GLContextPresent(context);
    }
    std::printf("drew %d frames\n", frames);
    GLContextDestroy(context);
    return 0;
}
