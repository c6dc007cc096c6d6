// One GUI repaint of 200 styled labels (a nine-slice background and a cached text each) through the
// native style's Draw, against a hand-written loop drawing the same background quads and text meshes
// through the device with everything worked out beforehand. Both run in one context, alternating.
// BM_StyleToHandRatio_* reports "ratio" = style repaint time / hand-written time over 100 frames
// (target 1.5 or less) and "mismatched_pixels", the pixels where the two loops' frames differ (0: they
// draw the same).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/FastPropertyName.h"
#include "Platform/GLContext/GLContext.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIDrawing.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"

namespace
{
// RunRatio forks a child per measurement, and the child builds a RepaintScene, compares one frame
// of each loop, then times the two in turn. The result returns through a pipe as the raw bytes of
// a Measured. Inside the scene, StyleRepaint sends each label through the style, while HandRepaint
// copies arrays that Prepare filled once. Prepare repeats the snapping, border and centring
// arithmetic by hand, so a change to the style, the checker texture or the style's drawing has to
// be followed there, or the mismatch count rises.
const int kWidth = 320;
const int kHeight = 480;
const int kLabelCount = 200;
const int kColumns = 4;
// Four columns of 80 fill the width of 320 exactly.
const float kLabelWidth = 80.0f;
const float kLabelHeight = 9.6f;  // 50 rows over the height; fractional on purpose, Draw snaps it
// These masks must describe the vertex structs that Draw copies byte for byte: quads carry a
// colour per vertex, while text takes its colour from the material.
const std::uint32_t kQuadChannels = 1 | 4 | 8;  // position, colour, uv
const std::uint32_t kTextChannels = 1 | 8;      // position, uv

// The GUI shaders of the built-in resources file, made from their sources in place of loading it.
std::vector<Shader*> ProvideBuiltinShaders()
{
    std::vector<Shader*> shaders;
    struct Row
    {
        int localID;
        const char* name;
    };
    const Row rows[] = {{9000, "Internal-GUITextureClip.shader"},
                        {9001, "Internal-GUITextureClipText.shader"},
                        {9002, "Internal-GUITexture.shader"},
                        {9003, "Internal-GUITextureBlit.shader"}};
    for (const Row& row : rows)
    {
        std::string text;
        ReadFileToString(text, std::string(VEMTA_SOURCE_ROOT) + "/Data/Demo/Builtin/" + row.name);
        // The shader is created under the instance ID that belongs to this path and local ID, so a
        // lookup of the built-in resource finds it. The persistent manager must therefore exist
        // already, which SetUpEngineOnce sees to.
        const int instanceID = GetPersistentManager()->GetInstanceIDFromPathAndFileID(kBuiltinResourcesPath, row.localID);
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), instanceID));
        shader->SetName(row.name);
        shader->SetScript(text, true);
        shaders.push_back(shader);
    }
    return shaders;
}

void SetUpEngineOnce()
{
    // The flag is per process. Measure runs in the forked child only, so the parent's copy stays
    // false and each child initialises its own engine.
    static bool done = false;
    if (done)
        return;
    done = true;
    new PathNamePersistentManager(0, 2);  // makes itself the global one
    InitializeEngine();
}

// On the 8 by 8 texture the edge is two pixels wide, columns and rows 0, 1, 6 and 7, which equals
// the style's border. A wrongly stretched nine-slice would therefore show in the pixel comparison.
void FillChecker(std::uint8_t* pixel, int x, int y, int, int)
{
    const bool edge = x < 2 || y < 2 || x > 5 || y > 5;
    pixel[0] = edge ? 200 : 60;
    pixel[1] = edge ? 40 : 160;
    pixel[2] = 90;
    pixel[3] = 255;
}

// Neighbouring texels alternate between 128 and 255, so a text shifted by one pixel changes the
// picture.
void FillGlyphs(std::uint8_t* pixel, int x, int y, int, int)
{
    pixel[0] = ((x ^ y) & 1) ? 255 : 128;
}

// Glyphs 6 pixels wide on 8-pixel lines, all from one corner of a small alpha texture.
Font* MakeFont(Texture2D* glyphs)
{
    Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic()));
    font->Reset();
    font->SetGridFont(false);
    font->SetLineSpacing(8.0f);
    for (unsigned c = 32; c < 128; ++c)
    {
        CharacterInfo info;
        info.index = c;
        info.width = 6.0f;
        // The negative height makes the glyph extend 8 pixels from its origin against the y axis.
        // The uv width of 0.75 is 6 of 8 texels, so one texel covers one pixel.
        info.vert = Rectf(0.0f, 0.0f, 6.0f, -8.0f);
        info.uv = Rectf(0.0f, 0.0f, 0.75f, 1.0f);
        font->GetCharacterRects().push_back(info);
    }
    font->SetTexture(glyphs);
    font->Awake(1);
    return font;
}

struct Label
{
    // The text is kept as 16-bit units, and StyleRepaint passes a view of this vector, so the
    // labels must stay in place while drawing.
    Rectf rect;
    std::vector<std::uint16_t> text;
};

// What the hand-written loop draws for one label, worked out once.
struct PreparedLabel
{
    std::vector<GUITextureVertex> quads;
    std::vector<std::uint16_t> quadIndices;
    std::vector<TextVertex> textVertices;
    std::vector<std::uint16_t> textIndices;
    // Moves the text mesh to its place on the screen, so the vertices themselves can stay as
    // generated.
    Matrix4x4f textView;
};

struct RepaintScene
{
    GLContext* context = nullptr;
    // Remains null when no context could be made current; the destructor and Measure both test it.
    GfxDevice* device = nullptr;
    GLFunctions gl;
    Texture2D* background = nullptr;
    Texture2D* glyphs = nullptr;
    Font* font = nullptr;
    GUIStyle style;
    std::vector<Label> labels;
    std::vector<PreparedLabel> prepared;
    Material* clipMaterial = nullptr;
    Material* textMaterial = nullptr;
    std::vector<Shader*> shaders;

    // The order matters: GL functions are loaded from the current context, the device must exist
    // before textures are made, and the shaders are provided before the GUI materials are fetched.
    // Prepare comes last because it reads the font, style and labels.
    explicit RepaintScene(int api)
    {
        SetUpEngineOnce();
        context = GLContextCreate(api, kWidth, kHeight);
        if (!context || !GLContextSetCurrent(context))
            return;
        LoadGLFunctionsFromContext(gl);
        gGraphicsCaps.ResetToDefaults();
        device = api == 1 ? CreateGfxDeviceGLES() : CreateGfxDeviceGLES20();
        SetGfxDevice(device);
        InitializeEngineGraphics();
        InitBuiltinTextures();
        shaders = ProvideBuiltinShaders();

        background = CreateBuiltinTexture2D(8, 8, kTexFormatRGBA32, &FillChecker);
        glyphs = CreateBuiltinTexture2D(8, 8, kTexFormatAlpha8, &FillGlyphs);
        font = MakeFont(glyphs);
        style.states[GUIStyle::kNormal].background = background->GetInstanceID();
        style.states[GUIStyle::kNormal].textColor = ColorRGBAf(1.0f, 1.0f, 0.8f, 1.0f);
        // Prepare repeats this border as plain numbers, so the two have to change together.
        // Padding and overflow it reads from the style.
        style.border = GUIRectOffset{2, 2, 2, 2};
        style.padding = GUIRectOffset{3, 3, 1, 1};
        style.overflow = GUIRectOffset{1, 1, 0, 0};
        style.font = font->GetInstanceID();
        // Prepare centres the text in both directions to match this value; another alignment would
        // need a different formula there.
        style.alignment = 4;
        // Label 5 is in column 1 of row 1, so its rectangle is x 81, y 9.6, 78 wide and 9.6 high.
        // The gap of 2 between columns is taken up by the overflow of 1 on either side.
        for (int i = 0; i < kLabelCount; ++i)
        {
            const std::string text = "Label " + std::to_string(i);
            const Rectf rect(float(i % kColumns) * kLabelWidth + 1.0f, float(i / kColumns) * kLabelHeight,
                             kLabelWidth - 2.0f, kLabelHeight);
            labels.push_back(Label{rect, std::vector<std::uint16_t>(text.begin(), text.end())});
        }
        clipMaterial = GetGUIClipMaterial();
        textMaterial = GetGUITextMaterial();
        Prepare();
    }
    // GPU objects go while the device and context still exist, the device is unset before it is
    // deleted, and the context goes last.
    ~RepaintScene()
    {
        if (!device)
            return;
        // Everything made on this context goes, so that the next scene's device makes its own.
        TextMeshGenerator2::Flush();
        Object::DestroyAndDelete(font);
        Object::DestroyAndDelete(glyphs);
        Object::DestroyAndDelete(background);
        // The last two are fetched here because the scene keeps no pointer to them; an entry may
        // be null.
        for (Object* made : {static_cast<Object*>(clipMaterial), static_cast<Object*>(textMaterial),
                             static_cast<Object*>(GetGUITextureMaterial()), static_cast<Object*>(GetGUIClipTexture())})
            if (made != nullptr)
                Object::DestroyAndDelete(made);
        ResetGUIDrawingResources();
        GUITexture::CleanupClass();
        for (Shader* shader : shaders)
            Object::DestroyAndDelete(shader);
        CleanupBuiltinTextures();
        Shader::CleanupDefault();
        SetGfxDevice(nullptr);
        delete device;
        GLContextDestroy(context);
    }

    // Works out each label's quads, text mesh and text placement as Draw does for this style
    // (alignment 4, text only), so the hand-written loop only copies and draws.
    void Prepare()
    {
        const ColorRGBA32 white = ConvertColorToRGBA32(ColorRGBAf(1, 1, 1, 1));
        for (const Label& label : labels)
        {
            PreparedLabel out;
            // Both edges are floored, not the size, so neighbouring rows meet without gap or
            // overlap. Label 5 runs from 9.6 to 19.2 and becomes 9 to 19, 10 pixels high, while
            // row 0 becomes 0 to 9.
            const float x0 = std::floor(label.rect.x), y0 = std::floor(label.rect.y);
            const Rectf rect(x0, y0, std::floor(label.rect.x + label.rect.width) - x0,
                             std::floor(label.rect.y + label.rect.height) - y0);
            const Rectf outer = style.overflow.Add(rect);
            const float xa = std::floor(outer.x + 0.5f), xb = std::floor(outer.x + outer.width + 0.5f);
            const float ya = std::floor(outer.y + 0.5f), yb = std::floor(outer.y + outer.height + 0.5f);
            // The border in pixels, and the same border as a fraction of the 8-texel texture: 2 /
            // 8 = 0.25.
            const float b = 2.0f, t = 2.0f / 8.0f;
            // Grid lines of the nine-slice. For label 5 they are 80, 82, 158 and 160 across and
            // 19, 17, 11 and 9 down the array: y starts at the bottom edge, which is where v is 0.
            const float xs[4] = {xa, xa + b, xb - b, xb}, ys[4] = {yb, yb - b, ya + b, ya};
            const float us[4] = {0.0f, t, 1.0f - t, 1.0f};
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    out.quads.push_back(GUITextureVertex{xs[column], ys[row], 0.0f, white, us[column], us[row]});
            // Nine cells share the 16 vertices, giving 54 indices. The middle cell has k = 5 and
            // the triangles 5, 9, 6 and 6, 9, 10.
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                {
                    const std::uint16_t k = std::uint16_t(4 * row + column);
                    for (std::uint16_t index : {k, std::uint16_t(k + 4), std::uint16_t(k + 1), std::uint16_t(k + 1),
                                                std::uint16_t(k + 4), std::uint16_t(k + 5)})
                        out.quadIndices.push_back(index);
                }

            TextMeshGenerator2& text = TextMeshGenerator2::Get(label.text.data(), int(label.text.size()), font,
                                                               style.alignment, 0.0f, 16.0f, 0, 0);
            const Rectf content = style.padding.Remove(rect);
            const float w = text.GetExtent().width, h = text.GetExtent().height;
            // Adding 0.5 and flooring puts the text on a whole pixel, so glyph texels are not
            // blended. A text 42 wide in a content area 72 wide at x 84 starts at 15 + 84 = 99.
            const Rectf textRect(std::floor((content.width - w) * 0.5f + content.x + 0.5f),
                                 std::floor((content.height - h) * 0.5f + content.y + 0.5f), w, h);
            const Vector2f offset = text.GetRenderOffset(textRect);
            out.textView.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
            // The mesh is copied out of the generator, so the hand-written loop no longer depends
            // on it.
            out.textVertices = text.GetVertices();
            out.textIndices = text.GetIndices();
            prepared.push_back(std::move(out));
        }
    }

    // Both loops begin with this, so clearing and matrix setup weigh equally on the two times.
    void BeginFrame()
    {
        const float clear[4] = {0.1f, 0.1f, 0.2f, 1};
        device->Clear(kGfxClearColor, clear, 1, 0);
        device->SetViewport(0, 0, kWidth, kHeight);
        Matrix4x4f projection;
        // The top is 0 and the bottom 480, so y grows downwards and one unit is one pixel, as the
        // label rectangles assume.
        projection.SetOrtho(0.0f, float(kWidth), float(kHeight), 0.0f, -1.0f, 100.0f);
        device->SetProjectionMatrix(projection.GetPtr());
        device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
        device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        SetGUIClipRect(Rectf(0.0f, 0.0f, float(kWidth), float(kHeight)));
    }

    void StyleRepaint()
    {
        BeginFrame();
        for (const Label& label : labels)
            style.Draw(label.rect, UTF16View{label.text.data(), int(label.text.size())}, nullptr, false, false, false,
                       false);
        // Finishing belongs to the timed frame in both loops; otherwise work still pending could
        // be charged to the other side.
        device->FinishRendering();
    }

    void HandRepaint()
    {
        BeginFrame();
        // The state both materials keep for the whole repaint.
        clipMaterial->SetTexture(FastPropertyName("_MainTex"), background);
        textMaterial->SetTexture(FastPropertyName("_MainTex"), glyphs);
        const ColorRGBAf color = style.states[GUIStyle::kNormal].textColor;
        // Set once for the whole repaint, since every label has the same text colour.
        textMaterial->GetProperties().SetVector(FastPropertyName("_Color"),
                                                Vector4f(color.r, color.g, color.b, color.a));
        DynamicVBO& vbo = device->GetDynamicVBO();
        for (const PreparedLabel& label : prepared)
        {
            Draw(vbo, clipMaterial, kQuadChannels, label.quads.data(), label.quads.size() * sizeof(GUITextureVertex),
                 label.quads.size(), label.quadIndices);
            // The view matrix places the text only. It returns to identity afterwards because the
            // next label's background is already in screen coordinates and would otherwise be
            // shifted.
            device->SetViewMatrix(label.textView.GetPtr());
            Draw(vbo, textMaterial, kTextChannels, label.textVertices.data(),
                 label.textVertices.size() * sizeof(TextVertex), label.textVertices.size(), label.textIndices);
            device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
        }
        device->FinishRendering();
    }

    // Copies one prepared mesh into the dynamic buffer and draws it. The byte count must be the
    // vertex count times the size of the struct that channels describes. If no chunk is available
    // or the pass cannot be set, the mesh is not drawn.
    static void Draw(DynamicVBO& vbo, Material* material, std::uint32_t channels, const void* vertices,
                     std::size_t bytes, std::size_t vertexCount, const std::vector<std::uint16_t>& indices)
    {
        void* vertexArea = nullptr;
        void* indexArea = nullptr;
        if (!vbo.GetChunk(channels, std::uint32_t(vertexCount), std::uint32_t(indices.size()),
                          DynamicVBO::kDrawIndexedTriangles, &vertexArea, &indexArea))
            return;
        std::memcpy(vertexArea, vertices, bytes);
        std::memcpy(indexArea, indices.data(), indices.size() * sizeof(std::uint16_t));
        // The chunk is released with the full counts before drawing, as both areas have been
        // filled completely. A background draws 54 / 3 = 18 triangles.
        vbo.ReleaseChunk(std::uint32_t(vertexCount), std::uint32_t(indices.size()));
        if (const ChannelAssigns* assigns = material->SetPass(0))
            vbo.DrawChunk(*assigns, std::uint32_t(indices.size() / 3));
    }

    // Four bytes per pixel make 320 * 480 * 4 = 614,400 bytes. The frame must be finished but not
    // yet replaced by another.
    std::vector<std::uint8_t> ReadFrame()
    {
        std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
        gl.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Draws one frame with each loop and counts a pixel once, however many of its channels differ.
    // As Measure calls it before timing, it also serves as the warm-up of both loops.
    int MismatchedPixels()
    {
        StyleRepaint();
        const std::vector<std::uint8_t> byStyle = ReadFrame();
        device->InvalidateState();
        HandRepaint();
        const std::vector<std::uint8_t> byHand = ReadFrame();
        int mismatched = 0;
        for (std::size_t i = 0; i < byStyle.size(); i += 4)
            if (std::memcmp(&byStyle[i], &byHand[i], 4) != 0)
                ++mismatched;
        return mismatched;
    }
};

template <class Frame>
double SecondsOf(Frame&& frame)
{
    const auto start = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sent between processes as raw bytes, so it must hold plain values only, no pointers or strings.
// A mismatched of -1 means that no comparison took place.
struct Measured
{
    double styleSeconds = 0, handSeconds = 0;
    int frames = 0, mismatched = -1;
};

Measured Measure(int api, int frames)
{
    Measured measured;
    RepaintScene scene(api);
    // Returning the defaults, -1 and 0 frames, is how a missing context or material is reported to
    // RunRatio.
    if (!scene.device || !scene.clipMaterial || !scene.textMaterial)
        return measured;
    measured.mismatched = scene.MismatchedPixels();
    for (measured.frames = 0; measured.frames < frames; ++measured.frames)
    {
        // Each side starts with no remembered device state, so neither profits from what the other
        // has set. The invalidation itself is not timed.
        scene.device->InvalidateState();
        measured.styleSeconds += SecondsOf([&] { scene.StyleRepaint(); });
        scene.device->InvalidateState();
        measured.handSeconds += SecondsOf([&] { scene.HandRepaint(); });
    }
    return measured;
}

// Each device gets a process of its own: the engine keeps one device for its lifetime, and textures
// and materials made on one context are not meant to outlive it.
Measured MeasureInChild(int api, int frames)
{
    Measured measured;
    int channel[2];
    if (pipe(channel) != 0)
        return measured;
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        const Measured inChild = Measure(api, frames);
        const ssize_t written = write(channel[1], &inChild, sizeof(inChild));
        // Leaves without running exit handlers or flushing output buffers inherited from the
        // parent, which would otherwise print buffered text twice.
        _exit(written == ssize_t(sizeof(inChild)) ? 0 : 1);
    }
    // The parent gives up its write end before reading; if the child dies early, the read then
    // ends at once instead of waiting for ever.
    close(channel[1]);
    if (child > 0)
    {
        // A short or failed read restores the defaults, so a partly filled result is never used.
        // If the fork itself fails, the defaults are returned as well.
        if (read(channel[0], &measured, sizeof(measured)) != ssize_t(sizeof(measured)))
            measured = Measured();
        waitpid(child, nullptr, 0);
    }
    close(channel[0]);
    return measured;
}

void RunRatio(benchmark::State& state, int api)
{
    const int frames = 100;
    Measured measured;
    for (auto _ : state)
        measured = MeasureInChild(api, frames);
    // This also covers a child that ended without delivering a result.
    if (measured.mismatched < 0 || measured.frames == 0)
    {
        state.SkipWithError("no headless context or GUI materials");
        return;
    }
    state.counters["ratio"] = measured.handSeconds > 0 ? measured.styleSeconds / measured.handSeconds : 0;
    // Microseconds per repaint of all 200 labels: 0.25 s over 100 frames gives 2,500.
    state.counters["style_us"] = measured.styleSeconds * 1e6 / measured.frames;
    state.counters["hand_us"] = measured.handSeconds * 1e6 / measured.frames;
    state.counters["mismatched_pixels"] = measured.mismatched;
}
}  // namespace

static void BM_StyleToHandRatio_GLES11(benchmark::State& state)
{
    RunRatio(state, 1);
}
// One iteration is enough, because it already contains 100 alternating frames of each loop. The
// benchmark's own time includes starting the child and is not the result.
BENCHMARK(BM_StyleToHandRatio_GLES11)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_StyleToHandRatio_GLES20(benchmark::State& state)
{
    RunRatio(state, 2);
}
BENCHMARK(BM_StyleToHandRatio_GLES20)->Unit(benchmark::kMillisecond)->Iterations(1);
