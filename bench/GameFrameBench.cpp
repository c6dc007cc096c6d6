// The shipped game's busiest pictures against the floor of drawing them: the same finished picture
// drawn once, as one textured full-screen quad, on the same device at the same size (1024 x 768).
// Pictures: the main menu; level 6 with four players in its boss wave; level 5 with four players
// and the match's cap of enemies. The game data is build/data/game's, written with the bench
// script (bench/ManagedGameFrame) in the start scene's place; the script plays the game from its
// title into the picture and holds it there.
//
// Each picture and device is played by a child process of this executable ("--play API PICTURE"),
// its own player on the fixed clock: after warm-up frames it reads the last one back, then times
// frames of the game (process CPU time from the end of one frame to the end of the next, each
// frame waited for, so the rasteriser threads' work is counted), each followed by a timed frame
// that draws only that picture; each side is summarised by its fastest frame. One more frame of
// the game is drawn with every rasterised fragment counting into a stencil buffer, whose bit
// planes are then read back. Both devices of a picture are played alternately, the run with the
// fastest game frame kept.
//
// Rows: BM_GameFrameToFloor/<picture>/<api>: "floor_ratio" (fastest game frame / fastest floor
// frame), "frame_ms", "floor_ms", "draw_calls" (per game frame), "overdraw" (rasterised fragments
// over screen pixels). BM_GameFrameEs2ToEs1/<picture>: "es2_to_es1" (fastest ES 2.0 frame over
// fastest ES 1.1 frame). Goals: floor_ratio at most 3 on both devices, es2_to_es1 at most 1.1.
// BM_LevelLoadFrames/<level>: "load_frames", the frames of the fixed-clock loop from the card's tap
// to the level's first drawn frame (goals: 3 on level 1, 5 on level 6).
// GAME_FRAME_BENCH_DATA names another data folder than this build's (a copy of an older build's
// benchmark with its own data, run alternately with this one).
// GAME_FRAME_BENCH_DRAWS=1 (on a child: "--play API PICTURE") also prints where a game frame's
// cost goes, draw by draw; =2 splits the sprite batches quad by quad (see TimeOneDraw); =3 does as
// 2 and, on ES 1.1, maps the first timed frame's batches: each quad's window corners, texel
// rectangle and colour, and the pixels it changed (see DescribeQuad).

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchPlayerRun.h"
#include "Platform/AudioKit/WavSink.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/InjectedInput.h"
#include "Platform/Shell/ScriptedInput.h"
#include "PlatformDependent/iPhonePlayer/EngineInputTarget.h"
#include "Platform/Shell/ShellApplication.h"
#include "PlatformDependent/iPhonePlayer/AppController.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/WindowSurface.h"
#include "Runtime/Export/Generated/ScriptingRandom.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/EngineGlobals.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/RegisterManagedModules.h"
#include "Runtime/Misc/ReportedPlatform.h"
#include "Runtime/Mono/MonoRuntime.h"

namespace
{
const int kScreenShort = 768, kScreenLong = 1024;
const int kPhonePlatform = 8;
const int kWarmUpFrames = 30;
const int kMeasuredFrames = 40;
const char* const kPictureNames[] = {"", "menu", "boss_wave", "largest_wave"};
const int kPictureCount = 3;
// A picture number above this one asks for that level's load alone.
const int kLoadOnly = 10;

double ProcessCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Other jobs on the machine only ever add to a frame's CPU time: the fastest frame of each side is
// the steadiest measure of it.
double Fastest(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ---------------------------------------------------------------------------------------------
// The child: a player of its own whose frames it can see into.

int s_AskedPicture = 0;
int s_HeldPicture = 0;
int s_MeasuredPicture = 0;

std::uint64_t s_SimulatedTicks = 0;
const std::uint64_t kTicksPerFrame = 1000000000ull / 60;
std::uint64_t SimulatedTicks() { return s_SimulatedTicks; }
bool SimulatedTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1.0 / (60.0 * kTicksPerFrame);
    return true;
}

GLFunctions& DeviceGL(int api)
{
    if (api == 2)
        return GetGLES20Functions();
    return static_cast<GfxDeviceGLES&>(GetGfxDevice()).GetGL();
}

// While the fragments are counted, the cameras' clears leave the stencil buffer alone: the count
// runs over the whole frame.
void (GL_APIENTRY* s_DeviceClear)(GLbitfield) = nullptr;
void GL_APIENTRY ClearKeepingStencil(GLbitfield mask)
{
    if (mask & ~GLbitfield(GL_STENCIL_BUFFER_BIT))
        s_DeviceClear(mask & ~GLbitfield(GL_STENCIL_BUFFER_BIT));
}

// Draw by draw: in the timed frames every clear and draw is waited for alone; each one's fastest
// time over the frames is printed with what it had bound ("seen": the frames in which that place
// of the frame held the same draw). Each row carries the rasteriser's fixed cost of one finished
// scene (about 0.12 ms here, the smallest draws' time), which an unwaited frame pays once; the
// frame times of such a run include the waits and are not the benchmark's.
struct DrawTiming
{
    std::string what;
    double fastest = 1e9;
    int seen = 0;
};
GLFunctions* s_TimedGL = nullptr;
void (GL_APIENTRY* s_UntimedClear)(GLbitfield) = nullptr;
void (GL_APIENTRY* s_UntimedDrawArrays)(GLenum, GLint, GLsizei) = nullptr;
void (GL_APIENTRY* s_UntimedDrawElements)(GLenum, GLsizei, GLenum, const void*) = nullptr;
std::vector<DrawTiming> s_DrawTimings;
std::size_t s_DrawIndex = 0;

template <typename Call>
void TimeOneDraw(const std::string& what, Call call)
{
    GLFunctions& gl = *s_TimedGL;
    GLint texture = 0, program = 0;
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    if (gl.UseProgram != nullptr)
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
    const std::string described = what + " tex " + std::to_string(texture) + " prog " + std::to_string(program) +
                                  " blend " + std::to_string(int(gl.IsEnabled(GL_BLEND))) + " depth " +
                                  std::to_string(int(gl.IsEnabled(GL_DEPTH_TEST)));
    gl.Finish();
    const double start = ProcessCpuSeconds();
    call();
    gl.Finish();
    const double spent = ProcessCpuSeconds() - start;
    if (s_DrawIndex >= s_DrawTimings.size())
        s_DrawTimings.resize(s_DrawIndex + 1);
    DrawTiming& timing = s_DrawTimings[s_DrawIndex++];
    // A draw is the same one from frame to frame when it draws the same count with the same
    // state; a clear or the wait by its call alone (the state bound at that point varies).
    const bool byCallAlone = what.compare(0, 5, "clear") == 0 || what.compare(0, 4, "wait") == 0;
    const std::string& key = byCallAlone ? what : described;
    if (timing.what.empty() || timing.what.compare(0, key.size(), key) == 0)
    {
        timing.what = described;
        timing.fastest = std::min(timing.fastest, spent);
        ++timing.seen;
    }
}
void GL_APIENTRY TimedClear(GLbitfield mask)
{
    TimeOneDraw("clear " + std::to_string(mask), [&] { s_UntimedClear(mask); });
}
void GL_APIENTRY TimedDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    TimeOneDraw("arrays " + std::to_string(count), [&] { s_UntimedDrawArrays(mode, first, count); });
}
// Split quad by quad: a blended triangle list of many indices (a sprite batch) is drawn one quad
// at a time in the batch's order, the same pixels, each quad on its own row.
const GLsizei kSplitFromIndices = 600;
// The map of a split batch (=3, ES 1.1, the first timed frame): each quad's window corners,
// texel rectangle and colour, read from copies of what the device uploaded and pointed its
// arrays at, and the pixels the quad changed.
bool s_Mapping = false;
bool s_MappedOnce = false;
// Texture sizes by name, for texture coordinates printed in texels.
std::map<GLuint, std::pair<int, int>> s_TextureSizes;
GLFunctions* s_CopyingGL = nullptr;
std::map<GLuint, std::vector<std::uint8_t>> s_BufferCopies;
struct ArrayPointer
{
    GLuint buffer = 0;
    GLint size = 0;
    GLenum type = 0;
    GLsizei stride = 0;
    const void* pointer = nullptr;

    // The array's start in this process: a copy of its buffer, or the client memory it names.
    const std::uint8_t* Base() const
    {
        if (pointer == nullptr && buffer == 0)
            return nullptr;
        if (buffer == 0)
            return static_cast<const std::uint8_t*>(pointer);
        auto copy = s_BufferCopies.find(buffer);
        if (copy == s_BufferCopies.end())
            return nullptr;
        return copy->second.data() + reinterpret_cast<std::uintptr_t>(pointer);
    }
    const std::uint8_t* At(unsigned vertex) const
    {
        const GLsizei packed = size * (type == GL_UNSIGNED_BYTE ? 1 : 4);
        return Base() + std::size_t(stride != 0 ? stride : packed) * vertex;
    }
};
ArrayPointer s_Positions, s_Uvs, s_Colours;
void (GL_APIENTRY* s_UncopiedBufferData)(GLenum, GLsizeiptr, const void*, GLenum) = nullptr;
void (GL_APIENTRY* s_UnrecordedVertexPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
void (GL_APIENTRY* s_UnrecordedTexCoordPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
void (GL_APIENTRY* s_UnrecordedColorPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;

GLuint BoundBuffer(GLenum target)
{
    GLint bound = 0;
    s_CopyingGL->GetIntegerv(target == GL_ARRAY_BUFFER ? GL_ARRAY_BUFFER_BINDING : GL_ELEMENT_ARRAY_BUFFER_BINDING,
                             &bound);
    return GLuint(bound);
}
void GL_APIENTRY CopyingBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    std::vector<std::uint8_t>& copy = s_BufferCopies[BoundBuffer(target)];
    if (data != nullptr)
        copy.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    else
        copy.assign(std::size_t(size), 0);
    s_UncopiedBufferData(target, size, data, usage);
}
void Record(ArrayPointer& array, GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    array.buffer = BoundBuffer(GL_ARRAY_BUFFER);
    array.size = size;
    array.type = type;
    array.stride = stride;
    array.pointer = pointer;
}
void GL_APIENTRY RecordingVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    Record(s_Positions, size, type, stride, pointer);
    s_UnrecordedVertexPointer(size, type, stride, pointer);
}
void GL_APIENTRY RecordingColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    Record(s_Colours, size, type, stride, pointer);
    s_UnrecordedColorPointer(size, type, stride, pointer);
}
void GL_APIENTRY RecordingTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    GLint unit = 0;
    s_CopyingGL->GetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &unit);
    if (unit == GL_TEXTURE0)
        Record(s_Uvs, size, type, stride, pointer);
    s_UnrecordedTexCoordPointer(size, type, stride, pointer);
}
void (GL_APIENTRY* s_UnrecordedTexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                           const void*) = nullptr;
void GL_APIENTRY RecordingTexImage2D(GLenum target, GLint level, GLint format, GLsizei width, GLsizei height,
                                     GLint border, GLenum dataFormat, GLenum type, const void* pixels)
{
    if (target == GL_TEXTURE_2D && level == 0)
    {
        GLint bound = 0;
        s_CopyingGL->GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        s_TextureSizes[GLuint(bound)] = std::make_pair(int(width), int(height));
    }
    s_UnrecordedTexImage2D(target, level, format, width, height, border, dataFormat, type, pixels);
}
bool Mapping()
{
    const char* asked = std::getenv("GAME_FRAME_BENCH_DRAWS");
    return asked != nullptr && *asked == '3';
}
void InstallArrayRecorders(GLFunctions& gl)
{
    if (s_CopyingGL != nullptr)
        return;
    s_CopyingGL = &gl;
    s_UncopiedBufferData = gl.BufferData;
    gl.BufferData = CopyingBufferData;
    s_UnrecordedVertexPointer = gl.VertexPointer;
    gl.VertexPointer = RecordingVertexPointer;
    s_UnrecordedColorPointer = gl.ColorPointer;
    gl.ColorPointer = RecordingColorPointer;
    s_UnrecordedTexCoordPointer = gl.TexCoordPointer;
    gl.TexCoordPointer = RecordingTexCoordPointer;
    s_UnrecordedTexImage2D = gl.TexImage2D;
    gl.TexImage2D = RecordingTexImage2D;
}

std::string DescribeQuad(GLenum type, const void* at)
{
    GLFunctions& gl = *s_TimedGL;
    GLint elementBinding = 0;
    gl.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBinding);
    const std::uint8_t* indexBase = static_cast<const std::uint8_t*>(at);
    if (elementBinding != 0)
    {
        auto copy = s_BufferCopies.find(GLuint(elementBinding));
        if (copy == s_BufferCopies.end())
            return " (indices not read)";
        indexBase = copy->second.data() + reinterpret_cast<std::uintptr_t>(at);
    }
    const ArrayPointer& position = s_Positions;
    const ArrayPointer& uv = s_Uvs;
    const ArrayPointer& colour = s_Colours;
    if (position.Base() == nullptr || position.type != GL_FLOAT)
        return " (vertices not read)";
    float modelView[16], projection[16];
    GLint viewport[4];
    gl.GetFloatv(GL_MODELVIEW_MATRIX, modelView);
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
    gl.GetIntegerv(GL_VIEWPORT, viewport);
    std::ostringstream out;
    out.precision(5);
    // The quad's four vertices: the smallest and largest index of its six.
    unsigned first = ~0u, last = 0;
    for (int k = 0; k < 6; ++k)
    {
        const unsigned index = type == GL_UNSIGNED_SHORT ? reinterpret_cast<const std::uint16_t*>(indexBase)[k]
                               : type == GL_UNSIGNED_INT ? reinterpret_cast<const std::uint32_t*>(indexBase)[k]
                                                         : indexBase[k];
        first = std::min(first, index);
        last = std::max(last, index);
    }
    if (last - first > 3)
        return " (not a quad)";
    out << " corners";
    for (unsigned v = first; v <= last; ++v)
    {
        const float* p = reinterpret_cast<const float*>(position.At(v));
        const float in[4] = {p[0], p[1], position.size > 2 ? p[2] : 0.f, 1.f};
        float eye[4], clip[4];
        for (int r = 0; r < 4; ++r)
            eye[r] = modelView[r] * in[0] + modelView[4 + r] * in[1] + modelView[8 + r] * in[2] + modelView[12 + r];
        for (int r = 0; r < 4; ++r)
            clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                      projection[12 + r] * eye[3];
        out << " (" << viewport[0] + (clip[0] / clip[3] * 0.5f + 0.5f) * viewport[2] << ","
            << viewport[1] + (clip[1] / clip[3] * 0.5f + 0.5f) * viewport[3] << ")";
    }
    GLint texture = 0;
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    auto size = s_TextureSizes.find(GLuint(texture));
    if (uv.Base() != nullptr && uv.type == GL_FLOAT && size != s_TextureSizes.end())
    {
        const float width = float(size->second.first), height = float(size->second.second);
        out << " texels";
        for (unsigned v = first; v <= last; ++v)
        {
            const float* t = reinterpret_cast<const float*>(uv.At(v));
            out << " (" << t[0] * width << "," << (1 - t[1]) * height << ")";
        }
    }
    if (colour.Base() != nullptr && colour.type == GL_UNSIGNED_BYTE)
    {
        const std::uint8_t* c = colour.At(first);
        out << " colour " << int(c[0]) << "," << int(c[1]) << "," << int(c[2]) << "," << int(c[3]);
    }
    return out.str();
}

std::vector<std::uint8_t> ReadFrame()
{
    std::vector<std::uint8_t> pixels(std::size_t(kScreenShort) * kScreenLong * 4);
    s_TimedGL->ReadPixels(0, 0, kScreenShort, kScreenLong, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Pixels one draw changed, and the box around them.
std::string ChangedPixels(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after)
{
    std::size_t changed = 0;
    int left = kScreenShort, right = -1, bottom = kScreenLong, top = -1;
    for (std::size_t i = 0; i < before.size(); i += 4)
    {
        if (std::memcmp(&before[i], &after[i], 4) == 0)
            continue;
        ++changed;
        const int x = int(i / 4) % kScreenShort, y = int(i / 4) / kScreenShort;
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    std::ostringstream out;
    out << " changed " << changed;
    if (changed > 0)
        out << " in [" << left << "," << bottom << " .. " << right << "," << top << "]";
    return out.str();
}

void GL_APIENTRY TimedDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    const char* asked = std::getenv("GAME_FRAME_BENCH_DRAWS");
    const bool split = asked != nullptr && (*asked == '2' || *asked == '3') && mode == GL_TRIANGLES &&
                       count >= kSplitFromIndices && s_TimedGL->IsEnabled(GL_BLEND);
    if (!split)
    {
        TimeOneDraw("elements " + std::to_string(count), [&] { s_UntimedDrawElements(mode, count, type, indices); });
        return;
    }
    const std::size_t indexSize = type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4;
    for (GLsizei first = 0; first < count; first += 6)
    {
        const void* at = static_cast<const char*>(indices) + std::size_t(first) * indexSize;
        const std::string what = "quad " + std::to_string(first / 6) + " of " + std::to_string(count / 6);
        std::vector<std::uint8_t> before, after;
        if (s_Mapping)
            before = ReadFrame();
        TimeOneDraw(what, [&] { s_UntimedDrawElements(mode, std::min<GLsizei>(6, count - first), type, at); });
        if (!s_Mapping)
            continue;
        after = ReadFrame();
        std::printf("GameFrameBench map %s%s%s\n", what.c_str(), DescribeQuad(type, at).c_str(),
                    ChangedPixels(before, after).c_str());
    }
}
void BeginTimingDraws(GLFunctions& gl)
{
    s_TimedGL = &gl;
    s_DrawIndex = 0;
    s_UntimedClear = gl.Clear;
    s_UntimedDrawArrays = gl.DrawArrays;
    s_UntimedDrawElements = gl.DrawElements;
    s_Mapping = Mapping() && !s_MappedOnce && s_CopyingGL == &gl;
    s_MappedOnce = s_MappedOnce || s_Mapping;
    // The first row is a wait with nothing drawn.
    TimeOneDraw("wait alone", [] {});
    gl.Clear = TimedClear;
    gl.DrawArrays = TimedDrawArrays;
    gl.DrawElements = TimedDrawElements;
}
void EndTimingDraws()
{
    if (s_TimedGL == nullptr)
        return;
    s_TimedGL->Clear = s_UntimedClear;
    s_TimedGL->DrawArrays = s_UntimedDrawArrays;
    s_TimedGL->DrawElements = s_UntimedDrawElements;
    s_TimedGL = nullptr;
}
bool TimingDraws()
{
    const char* asked = std::getenv("GAME_FRAME_BENCH_DRAWS");
    return asked != nullptr && (*asked == '1' || *asked == '2' || *asked == '3');
}

// One textured quad over the whole surface, drawn with the device's own API level.
class ScreenQuad
{
public:
    ScreenQuad(GLFunctions& gl, int api) : m_GL(gl), m_Api(api)
    {
        if (api == 2)
        {
            const char* vertex = "attribute vec4 position;\nvarying mediump vec2 uv;\n"
                                 "void main() { uv = position.xy * 0.5 + 0.5; gl_Position = position; }\n";
            const char* fragment = "varying mediump vec2 uv;\nuniform sampler2D picture;\n"
                                   "void main() { gl_FragColor = texture2D(picture, uv); }\n";
            m_Program = m_GL.CreateProgram();
            for (int i = 0; i < 2; ++i)
            {
                const GLuint shader = m_GL.CreateShader(i == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
                const char* text = i == 0 ? vertex : fragment;
                m_GL.ShaderSource(shader, 1, &text, nullptr);
                m_GL.CompileShader(shader);
                m_GL.AttachShader(m_Program, shader);
                m_GL.DeleteShader(shader);
            }
            m_GL.BindAttribLocation(m_Program, 0, "position");
            m_GL.LinkProgram(m_Program);
        }
    }
    ~ScreenQuad()
    {
        if (m_Program != 0)
            m_GL.DeleteProgram(m_Program);
    }

    void Draw(GLuint texture)
    {
        static const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        GLFunctions& gl = m_GL;
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl.Disable(GL_BLEND);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Disable(GL_SCISSOR_TEST);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.Viewport(0, 0, kScreenShort, kScreenLong);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        if (m_Api == 2)
        {
            if (gl.BindVertexArrayOES != nullptr)
                gl.BindVertexArrayOES(0);
            gl.UseProgram(m_Program);
            gl.EnableVertexAttribArray(0);
            gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, corners);
            gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            gl.DisableVertexAttribArray(0);
            return;
        }
        static const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        gl.Disable(GL_LIGHTING);
        gl.Disable(GL_FOG);
        gl.Disable(GL_ALPHA_TEST);
        gl.ClientActiveTexture(GL_TEXTURE0);
        gl.Enable(GL_TEXTURE_2D);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        for (GLenum matrix : {GLenum(GL_PROJECTION), GLenum(GL_MODELVIEW), GLenum(GL_TEXTURE)})
        {
            gl.MatrixMode(matrix);
            gl.LoadIdentity();
        }
        gl.DisableClientState(GL_COLOR_ARRAY);
        gl.DisableClientState(GL_NORMAL_ARRAY);
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.VertexPointer(2, GL_FLOAT, 0, corners);
        gl.TexCoordPointer(2, GL_FLOAT, 0, uvs);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

private:
    GLFunctions& m_GL;
    int m_Api;
    GLuint m_Program = 0;
};

GLuint MakeTexture(GLFunctions& gl, int width, int height, const std::uint8_t* rgba)
{
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

// Watches the frames: once the script holds the picture, warms up, times the game's frames, the
// floor's, and counts one frame's fragments.
class PictureFrames : public AppFrameObserver
{
public:
    explicit PictureFrames(int api) : m_Api(api) {}

    void WillRunFrame(std::uint32_t frame) override
    {
        if (frame > 0)
            s_SimulatedTicks += kTicksPerFrame;
        PlayInjectedInput(frame, m_Touches);
        GetGfxDevice().GetFrameStats().ResetFrame();
        if (m_Phase == kCounting)
            BeginCountingFragments();
        if (Mapping() && m_Api == 1)
            InstallArrayRecorders(DeviceGL(m_Api));
        if (m_Phase == kTiming && TimingDraws())
            BeginTimingDraws(DeviceGL(m_Api));
    }

    void DidRunFrame(std::uint32_t frame) override
    {
        GetGfxDevice().FinishRendering();
        EndTimingDraws();
        const double now = ProcessCpuSeconds();
        switch (m_Phase)
        {
        case kWaiting:
            if (s_HeldPicture == s_AskedPicture && s_AskedPicture != 0)
                m_Phase = kWarmingUp;
            break;
        case kWarmingUp:
            if (++m_Frames >= kWarmUpFrames)
            {
                TakeThePicture();
                m_Phase = kTiming;
                m_Frames = 0;
            }
            break;
        case kTiming:
            m_Game.push_back(now - m_LastFrameEnd);
            m_DrawCalls.push_back(GetGfxDevice().GetFrameStats().GetDrawStats().calls);
            DrawTheFloor();
            if (++m_Frames >= kMeasuredFrames)
            {
                ReleaseThePicture();
                m_Phase = kCounting;
            }
            break;
        case kCounting:
            m_Overdraw = CountFragments();
            Report();
            m_Phase = kDone;
            s_MeasuredPicture = s_AskedPicture;
            break;
        case kDone:
            if (frame > m_LastFrame + 2)
                ShellRequestTerminate();
            break;
        }
        if (m_Phase != kDone)
            m_LastFrame = frame;
        m_LastFrameEnd = ProcessCpuSeconds();
    }

private:
    enum Phase
    {
        kWaiting,
        kWarmingUp,
        kTiming,
        kCounting,
        kDone
    };

    // The floor's picture: the last warm-up frame, read back.
    void TakeThePicture()
    {
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        if (!ReadWindowSurfacePixels(rgba, width, height))
        {
            std::fprintf(stderr, "GameFrameBench: the frame could not be read back\n");
            std::exit(1);
        }
        GLFunctions& gl = DeviceGL(m_Api);
        m_Picture = MakeTexture(gl, width, height, rgba.data());
        m_Quad.reset(new ScreenQuad(gl, m_Api));
        for (int i = 0; i < 3; ++i)
        {
            m_Quad->Draw(m_Picture);
            gl.Finish();
        }
        GetGfxDevice().InvalidateState();
    }

    // One frame that draws only the picture, timed between two of the game's: both sides see the
    // machine alike. The game's next frame clears what it drew.
    void DrawTheFloor()
    {
        GLFunctions& gl = DeviceGL(m_Api);
        const double start = ProcessCpuSeconds();
        m_Quad->Draw(m_Picture);
        GetGfxDevice().PresentFrame();
        gl.Finish();
        m_Floor.push_back(ProcessCpuSeconds() - start);
        GetGfxDevice().InvalidateState();
    }

    void ReleaseThePicture()
    {
        m_Quad.reset();
        DeviceGL(m_Api).DeleteTextures(1, &m_Picture);
        GetGfxDevice().InvalidateState();
    }

    // The surface has no stencil buffer: for one frame a depth-and-stencil buffer takes the place
    // of its depth buffer.
    void BeginCountingFragments()
    {
        GLFunctions& gl = DeviceGL(m_Api);
        const WindowSurface& surface = GetWindowSurface();
        const bool core = m_Api == 2;
        (core ? gl.GenRenderbuffers : gl.GenRenderbuffersOES)(1, &m_CountingBuffer);
        (core ? gl.BindRenderbuffer : gl.BindRenderbufferOES)(GL_RENDERBUFFER, m_CountingBuffer);
        (core ? gl.RenderbufferStorage : gl.RenderbufferStorageOES)(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES,
                                                                     kScreenShort, kScreenLong);
        (core ? gl.BindFramebuffer : gl.BindFramebufferOES)(GL_FRAMEBUFFER, surface.framebuffer);
        for (GLenum attachment : {GLenum(GL_DEPTH_ATTACHMENT), GLenum(GL_STENCIL_ATTACHMENT)})
            (core ? gl.FramebufferRenderbuffer : gl.FramebufferRenderbufferOES)(GL_FRAMEBUFFER, attachment,
                                                                                 GL_RENDERBUFFER, m_CountingBuffer);
        if ((core ? gl.CheckFramebufferStatus : gl.CheckFramebufferStatusOES)(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            std::fprintf(stderr, "GameFrameBench: no stencil buffer for the fragment count\n");
        gl.Disable(GL_SCISSOR_TEST);
        gl.StencilMask(0xFF);
        gl.ClearStencil(0);
        gl.Clear(GL_STENCIL_BUFFER_BIT);
        gl.Enable(GL_STENCIL_TEST);
        gl.StencilFunc(GL_ALWAYS, 0, 0xFF);
        gl.StencilOp(GL_KEEP, GL_INCR, GL_INCR);
        s_DeviceClear = gl.Clear;
        gl.Clear = ClearKeepingStencil;
        GetGfxDevice().InvalidateState();
    }

    void EndCountingFragments()
    {
        GLFunctions& gl = DeviceGL(m_Api);
        const WindowSurface& surface = GetWindowSurface();
        const bool core = m_Api == 2;
        (core ? gl.BindFramebuffer : gl.BindFramebufferOES)(GL_FRAMEBUFFER, surface.framebuffer);
        auto attach = core ? gl.FramebufferRenderbuffer : gl.FramebufferRenderbufferOES;
        attach(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        attach(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depthRenderbuffer);
        (core ? gl.DeleteRenderbuffers : gl.DeleteRenderbuffersOES)(1, &m_CountingBuffer);
        gl.Disable(GL_STENCIL_TEST);
        GetGfxDevice().InvalidateState();
    }

    // Fragments of the frame just drawn, over the screen's pixels: the count of each pixel is
    // read one stencil bit plane at a time (a white quad where the bit is set).
    double CountFragments()
    {
        GLFunctions& gl = DeviceGL(m_Api);
        gl.Clear = s_DeviceClear;
        std::vector<std::uint8_t> white(4, 255);
        const GLuint texture = MakeTexture(gl, 1, 1, white.data());
        std::vector<std::uint8_t> pixels(std::size_t(kScreenShort) * kScreenLong * 4);
        double fragments = 0;
        {
            ScreenQuad quad(gl, m_Api);
            gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            for (int bit = 0; bit < 8; ++bit)
            {
                gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                gl.ClearColor(0, 0, 0, 1);
                gl.Clear(GL_COLOR_BUFFER_BIT);
                gl.StencilFunc(GL_EQUAL, 1 << bit, 1u << bit);
                quad.Draw(texture);
                gl.ReadPixels(0, 0, kScreenShort, kScreenLong, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                std::size_t set = 0;
                for (std::size_t i = 0; i < pixels.size(); i += 4)
                    set += pixels[i] > 127 ? 1 : 0;
                fragments += double(set) * double(1 << bit);
            }
        }
        gl.DeleteTextures(1, &texture);
        EndCountingFragments();
        return fragments / (double(kScreenShort) * kScreenLong);
    }

    void Report()
    {
        std::vector<double> calls(m_DrawCalls.begin(), m_DrawCalls.end());
        std::printf("GameFrameBench row %d %d frame_ms %.4f floor_ms %.4f draw_calls %.0f overdraw %.4f\n",
                    s_AskedPicture, m_Api, 1e3 * Fastest(m_Game), 1e3 * Fastest(m_Floor), Median(calls), m_Overdraw);
        for (std::size_t i = 0; i < s_DrawTimings.size(); ++i)
            std::printf("GameFrameBench draw %zu ms %.4f seen %d %s\n", i, 1e3 * s_DrawTimings[i].fastest,
                        s_DrawTimings[i].seen, s_DrawTimings[i].what.c_str());
        std::fflush(stdout);
    }

    int m_Api;
    EngineInputTarget m_Touches;
    Phase m_Phase = kWaiting;
    int m_Frames = 0;
    std::uint32_t m_LastFrame = 0;
    double m_LastFrameEnd = 0;
    std::vector<double> m_Game, m_Floor;
    std::vector<int> m_DrawCalls;
    double m_Overdraw = 0;
    GLuint m_CountingBuffer = 0;
    GLuint m_Picture = 0;
    std::unique_ptr<ScreenQuad> m_Quad;
};

int PlayPicture(int api, int picture)
{
    s_AskedPicture = picture;
    std::unique_ptr<AudioKit::WavSink> sink(new AudioKit::WavSink());
    sink->SetKeepSamples(false);
    AudioKit::SetOutputOverride(sink.get());
    SetShellGLContextSettings(api, kScreenShort, kScreenLong);
    SetShellWindowed(false);
    SetShellDisplayLinkPaced(false);
    SetHostClockForTesting(&SimulatedTicks, &SimulatedTimebase);
    SetPreloadOperationsCompleteEachFrame(true);
    SeedScriptingRand(0);
    SetReportedPlatform(kPhonePlatform);
    InstallMonoStartupHook();
    RegisterManagedModules();
    // A copy of another build's benchmark plays that build's data, so that two builds can be run
    // alternately on one machine.
    const char* data = std::getenv("GAME_FRAME_BENCH_DATA");
    AppController controller(data != nullptr && *data != '\0' ? data : VEMTA_BENCH_DATA);
    PictureFrames frames(api);
    controller.SetFrameObserver(&frames);
    const int result = ShellApplicationMain(controller);
    if (s_MeasuredPicture != picture)
    {
        std::fprintf(stderr, "GameFrameBench: picture %d was never held\n", picture);
        return 1;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// The parent: plays each picture on both devices in child processes.

struct Row
{
    double frameMs = 0, floorMs = 0, drawCalls = 0, overdraw = 0;
    bool valid = false;
};

std::string SelfPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

std::string ChildOutput(int api, int picture)
{
    return CommandOutput(SelfPath() + " --play " + std::to_string(api) + " " + std::to_string(picture) + " 2>&1");
}

Row PlayChild(int api, int picture)
{
    const std::string output = ChildOutput(api, picture);
    Row row;
    const std::string::size_type at = output.find("GameFrameBench row ");
    if (at == std::string::npos)
    {
        std::fprintf(stderr, "%s\n", output.c_str());
        return row;
    }
    std::istringstream words(output.substr(at));
    std::string word;
    int rowPicture = 0, rowApi = 0;
    words >> word >> word >> rowPicture >> rowApi >> word >> row.frameMs >> word >> row.floorMs >> word >>
        row.drawCalls >> word >> row.overdraw;
    row.valid = rowPicture == picture && rowApi == api && row.floorMs > 0;
    return row;
}

const int kRuns = 3;

// Both devices of a picture, alternately, kRuns times each; the run with the fastest game frame
// of each device is kept.
const std::map<int, Row>& PictureRows(int picture)
{
    static std::map<int, std::map<int, Row>> rows;
    std::map<int, Row>& picked = rows[picture];
    if (!picked.empty())
        return picked;
    for (int run = 0; run < kRuns; ++run)
        for (int api : {1, 2})
        {
            const Row row = PlayChild(api, picture);
            if (row.valid && (!picked[api].valid || row.frameMs < picked[api].frameMs))
                picked[api] = row;
        }
    return picked;
}

void BM_GameFrameToFloor(benchmark::State& state)
{
    const int picture = int(state.range(0)), api = int(state.range(1));
    state.SetLabel(std::string(kPictureNames[picture]) + " gles" + std::to_string(api));
    for (auto _ : state)
    {
        const Row& row = PictureRows(picture).at(api);
        if (!row.valid)
        {
            state.SkipWithError("the picture was not measured");
            return;
        }
        state.counters["floor_ratio"] = row.frameMs / row.floorMs;
        state.counters["frame_ms"] = row.frameMs;
        state.counters["floor_ms"] = row.floorMs;
        state.counters["draw_calls"] = row.drawCalls;
        state.counters["overdraw"] = row.overdraw;
    }
}

// Frames from the card's tap to the level's first drawn frame, on the ES 1.1 device (the load
// does not depend on it). Goals: at most 3 on level 1, 5 on level 6.
void BM_LevelLoadFrames(benchmark::State& state)
{
    const int level = int(state.range(0));
    for (auto _ : state)
    {
        const std::string output = ChildOutput(1, kLoadOnly + level);
        const std::string key = "GameFrameBench load_frames " + std::to_string(level) + " ";
        const std::string::size_type at = output.find(key);
        if (at == std::string::npos)
        {
            std::fprintf(stderr, "%s\n", output.c_str());
            state.SkipWithError("the level's load was not measured");
            return;
        }
        state.counters["load_frames"] = std::atof(output.c_str() + at + key.size());
    }
}

void BM_GameFrameEs2ToEs1(benchmark::State& state)
{
    const int picture = int(state.range(0));
    state.SetLabel(kPictureNames[picture]);
    for (auto _ : state)
    {
        const std::map<int, Row>& rows = PictureRows(picture);
        const Row& es1 = rows.at(1);
        const Row& es2 = rows.at(2);
        if (!es1.valid || !es2.valid)
        {
            state.SkipWithError("the picture was not measured on both devices");
            return;
        }
        state.counters["es2_to_es1"] = es2.frameMs / es1.frameMs;
    }
}
}  // namespace

extern "C"
{
// The bench script's questions and answers (DllImport "__Internal").
__attribute__((visibility("default"))) int GameFrameBenchPicture()
{
    return s_AskedPicture;
}
__attribute__((visibility("default"))) void GameFrameBenchHolding(int picture)
{
    s_HeldPicture = picture;
}
__attribute__((visibility("default"))) int GameFrameBenchMeasured()
{
    return s_MeasuredPicture;
}
__attribute__((visibility("default"))) void GameFrameBenchLoadFrames(int level, int frames)
{
    std::printf("GameFrameBench load_frames %d %d\n", level, frames);
    std::fflush(stdout);
    if (s_AskedPicture == kLoadOnly + level)
    {
        s_MeasuredPicture = s_AskedPicture;
        ShellRequestTerminate();
    }
}
}

BENCHMARK(BM_GameFrameToFloor)
    ->ArgsProduct({benchmark::CreateDenseRange(1, kPictureCount, 1), {1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameEs2ToEs1)->DenseRange(1, kPictureCount)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoadFrames)->Arg(1)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--play") == 0)
    {
        InitializeEngineGlobals();
        return PlayPicture(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
