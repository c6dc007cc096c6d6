// The window surface over a headless OpenGL ES context: framebuffer and renderbuffers on both
// context APIs, presentation, read-back, the multisample resolve and its sample-count limit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/GLContext/GLContext.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/WindowSurface.h"

namespace
{
typedef unsigned GLenum;
const GLenum kGLColorBufferBit = 0x4000;
const GLenum kGLFramebufferBinding = 0x8CA6;

// GL functions that the tests call directly, looked up by name through GLContextGetProcAddress.
struct ClearCalls
{
    void (*ClearColor)(float, float, float, float);
    void (*Clear)(unsigned);
    void (*GetIntegerv)(GLenum, int*);
    GLenum (*GetError)();
};

// The tests call this after CreateWindowAndContext, when there is a context to look the functions
// up for and to run them in.
ClearCalls LoadClearCalls()
{
    ClearCalls calls;
    calls.ClearColor = reinterpret_cast<void (*)(float, float, float, float)>(GLContextGetProcAddress("glClearColor"));
    calls.Clear = reinterpret_cast<void (*)(unsigned)>(GLContextGetProcAddress("glClear"));
    calls.GetIntegerv = reinterpret_cast<void (*)(GLenum, int*)>(GLContextGetProcAddress("glGetIntegerv"));
    calls.GetError = reinterpret_cast<GLenum (*)()>(GLContextGetProcAddress("glGetError"));
    return calls;
}

// The largest difference RGB565 storage can make to an 8-bit channel of the given bit depth.
int QuantisationStep(int bits)
{
    // Half the distance between two stored levels, plus 2 for rounding. 5 bits give 255 / 31 = 8,
    // half of it 4, so 6; 6 bits give 4, then 2, so 4.
    return 255 / ((1 << bits) - 1) / 2 + 2;
}

// The parameter is the context API to request. Each test starts with a fresh 48 by 80 window
// surface and its context.
class WindowSurfaceTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        SetShellWindowed(false);
        // The settings have to be in place before the context is created from them.
        SetShellGLContextSettings(GetParam(), 48, 80);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(CreateWindowAndContext(&m_Window, &m_Width, &m_Height, &m_API));
    }
    void TearDown() override
    {
        // The surface goes first, because deleting its GL names needs the context they belong to.
        DestroyWindowSurface();
        ReleaseShellGLContext();
        // The settings outlive the fixture, so the small test size must not leak into later tests.
        SetShellGLContextSettings(1, 320, 480);
    }

    void* m_Window = nullptr;
    int m_Width = 0, m_Height = 0, m_API = 0;
};

TEST_P(WindowSurfaceTest, CreatesTheMainFramebufferWithColourAndDepthRenderbuffers)
{
    EXPECT_EQ(m_API, GetParam());
    EXPECT_EQ(m_Width, 48);
    EXPECT_EQ(m_Height, 80);
    EXPECT_NE(m_Window, nullptr);
    const WindowSurface& surface = GetWindowSurface();
    EXPECT_EQ(surface.colorFormat, kGLRGB565);
    EXPECT_EQ(surface.depthFormat, kGLDepthComponent16);
    EXPECT_NE(surface.framebuffer, 0u);
    EXPECT_NE(surface.colorRenderbuffer, 0u);
    EXPECT_NE(surface.depthRenderbuffer, 0u);
    EXPECT_EQ(surface.sampleCount, 0);  // before start-up the engine asks for none
    EXPECT_EQ(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(GetDefaultFramebuffer(), surface.framebuffer);
    // If the query wrote nothing, -1 would stay and compare as 4294967295, which fails the check.
    int bound = -1;
    LoadClearCalls().GetIntegerv(kGLFramebufferBinding, &bound);
    EXPECT_EQ(unsigned(bound), surface.framebuffer);
}

TEST_P(WindowSurfaceTest, APresentedFrameReadsBackAsTheClearColourWithinRGB565)
{
    const ClearCalls gl = LoadClearCalls();
    const float colour[3] = {0.8f, 0.35f, 0.1f};
    // The clear goes to whatever framebuffer is bound, and creating the surface leaves the main
    // one bound.
    gl.ClearColor(colour[0], colour[1], colour[2], 1.0f);
    gl.Clear(kGLColorBufferBit);
    // Presenting and reading back must print nothing; the capture is taken before the size checks
    // so that a failed one does not leave it open.
    testing::internal::CaptureStdout();
    PresentContext(nullptr);
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadWindowSurfacePixels(pixels, width, height));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");
    ASSERT_EQ(width, 48);
    ASSERT_EQ(height, 80);
    const int bits[3] = {5, 6, 5};
    // First pixel, one inside the image and the last: 0, 1927 and 3839 for 48 by 80. Each pixel
    // takes 4 bytes. The expected channels are 204, 89.25 and 25.5, with tolerances of 6, 4 and 6.
    for (std::size_t pixel : {std::size_t(0), std::size_t(width * height / 2 + 7), std::size_t(width * height - 1)})
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(pixels[pixel * 4 + channel], colour[channel] * 255.0f, QuantisationStep(bits[channel]))
                << "pixel " << pixel << " channel " << channel;
    // RGB565 keeps no more than 5 bits of red: a stored value is a multiple of 255/31 (rounded).
    const int red = pixels[0];
    // Rounds red to its nearest 5-bit level and back. A stored 206 gives level 25, which is 205.6,
    // and passes; an unreduced 204 gives level 25 too but is 1.6 away and fails.
    EXPECT_NEAR(red, int((red * 31 + 127) / 255) * 255 / 31.0, 1.01);
}

TEST_P(WindowSurfaceTest, WithoutMultisamplingTheResolveIsLeftToTheCaller)
{
    const WindowSurface& surface = GetWindowSurface();
    ASSERT_LT(surface.sampleCount, 2);
    // False tells the caller to resolve by itself, for an unknown framebuffer name as well as for
    // the surface's own.
    EXPECT_FALSE(VemtaResolveMSAA(12345, 1, 0, 0, 0));
    EXPECT_FALSE(VemtaResolveMSAA(surface.framebuffer, 1, 0, 0, 0));
}

TEST_P(WindowSurfaceTest, DestroyingTheSurfaceDeletesEveryName)
{
    // TearDown destroys the surface a second time, so this call has to be repeatable.
    DestroyWindowSurface();
    const WindowSurface& surface = GetWindowSurface();
    EXPECT_EQ(surface.framebuffer, 0u);
    EXPECT_EQ(surface.colorRenderbuffer, 0u);
    EXPECT_EQ(surface.depthRenderbuffer, 0u);
}

// Runs each of the parameterised tests above once per context API.
INSTANTIATE_TEST_SUITE_P(ContextAPI, WindowSurfaceTest, ::testing::Values(1, 2));

// The 2.0 request gets an OpenGL ES 3 context on Mesa, whose core has multisampled renderbuffers.
TEST(WindowSurfaceMultisample, ASampleCountAboveTheDevicesMaximumIsClampedNotSentToGL)
{
    SetShellWindowed(false);
    SetShellGLContextSettings(2, 32, 32);
    void* window = nullptr;
    int width = 0, height = 0, api = 0;
    ASSERT_TRUE(CreateWindowAndContext(&window, &width, &height, &api));
    if (!IsMultisampleSupported() || GetMaxSampleCount() < 2)
    {
        // GTEST_SKIP returns from the test and no fixture cleans up here, so the surface and
        // context are released first.
        DestroyWindowSurface();
        ReleaseShellGLContext();
        GTEST_SKIP() << "this context cannot multisample";
    }

    ShellGLView view = {32, 32, true, 1.0f, 1.0f};
    WindowSurface surface;
    testing::internal::CaptureStdout();
    // With a maximum of 4 this asks for 64 samples and must get 4. The surface is a local one,
    // made beside the window's own.
    ASSERT_TRUE(CreateWindowSurface(view, kGLRGB565, kGLDepthComponent16, GetMaxSampleCount() * 16, surface));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(surface.sampleCount, GetMaxSampleCount());
    EXPECT_NE(surface.msaaFramebuffer, 0u);
    EXPECT_NE(surface.msaaColorRenderbuffer, 0u);
    EXPECT_NE(surface.msaaDepthRenderbuffer, 0u);
    // Depth is kept in the multisampled renderbuffer instead, since drawing goes to that
    // framebuffer.
    EXPECT_EQ(surface.depthRenderbuffer, 0u);
    EXPECT_EQ(GetDefaultFramebuffer(), surface.msaaFramebuffer);

    const ClearCalls gl = LoadClearCalls();
    // A sample count above the limit would have left an error recorded in GL.
    EXPECT_EQ(gl.GetError(), 0u);
    // DestroyWindowSurface takes no surface, so the local one is deleted by its own call while the
    // context still exists.
    DestroySurfaceAttachments(surface);
    EXPECT_EQ(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(surface.msaaColorRenderbuffer, 0u);
    EXPECT_EQ(surface.msaaDepthRenderbuffer, 0u);
    DestroyWindowSurface();
    ReleaseShellGLContext();
    SetShellGLContextSettings(1, 320, 480);
}

// Depends on earlier tests having released their contexts, as the extension query at the end
// expects none. With no engine running, the sample query hands back its argument.
TEST(EngineEntryQueries, AnswerTheirDefaultsBeforeStartUp)
{
    EXPECT_FALSE(IsEngineInitialized());
    EXPECT_EQ(EngineGetMSAASamples(0), 0);
    EXPECT_EQ(EngineGetMSAASamples(3), 3);
    EXPECT_TRUE(IsSupportedContextAPI(1));
    EXPECT_TRUE(IsSupportedContextAPI(2));
    EXPECT_FALSE(IsSupportedContextAPI(0));
    EXPECT_FALSE(IsSupportedContextAPI(3));
    EXPECT_FALSE(EngineHasGLExtension("GL_EXT_discard_framebuffer"));  // no context yet
}
}  // namespace
