// Frames through a camera on the OpenGL ES 2.0 device against a hand-written OpenGL ES 2.0 loop that
// draws the same content into a framebuffer object and copies it to the screen with one textured
// quad, both in one run:
// - BM_FilteredCubesToRawRatio_GLES20: the 2,000 lit cubes as a level, the camera with one copying
//   image filter; "ratio" = camera frame time / raw frame time (target: at most 1.5).
// - BM_TextsLinesHalosToRawRatio_GLES20: 200 GUI texts of 20 characters, 100 line renderers of 32
//   points and 500 halos per frame through the same filtered camera, against their vertices built
//   once and drawn by the raw loop; "ratio" as above (target: at most 2.0).

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/ResourceManager.h"
#include "bench/LevelCubesScene.h"
#include "bench/RawGLES2Scene.h"

namespace
{
// Both benchmarks follow one path: open a context, initialise the engine, provide the copy shader,
// build a level whose camera gets one filter, build the raw counterpart on the same context and
// hand the two to RunCameraToRaw. That function alternates the sides, sums their seconds and
// writes the counters. OverlayScene and RawOverlayScene size their content from the same
// constants, which keeps the two workloads comparable. Lifetimes nest by scope: the scenes end
// first, then the shaders held in the vectors, and the context last, because the destructors still
// use it.
const float kCubeColour[1][4] = {{0.8f, 0.7f, 0.6f, 1}};
// The text string in OverlayScene is exactly 20 characters long, so raising kCharacters needs a
// longer string there. The raw texts take 200 * 20 * 4 = 16,000 vertices, which 16-bit indices can
// still address.
const int kTexts = 200, kCharacters = 20, kLines = 100, kLinePoints = 32, kHalos = 500;

// A built-in shader from the data sources, made the built-in resource of that name.
Shader* ProvideBuiltinShader(const char* name, std::vector<Object*>& assets)
{
    std::ifstream file(std::string(VEMTA_SOURCE_ROOT) + "/Data/Demo/Builtin/" + name);
    std::stringstream source;
    source << file.rdbuf();
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic()));
    shader->SetScript(source.str(), true);
    // The file name doubles as the resource name, so it has to be the one the engine looks up. The
    // pointer also goes into assets, through which the caller destroys the shader later.
    GetBuiltinResourceManager().ProvideResource(name, *shader);
    assets.push_back(shader);
    return shader;
}

// Image filter callback; the owner is not used. The casts are unchecked, so the source must be a
// Texture and the destination a RenderTexture.
void CopyFilter(Object*, Object* source, Object* destination)
{
    ImageFilters::BlitCopy(static_cast<Texture*>(source), static_cast<RenderTexture*>(destination));
}

// Adding and removing the filter both call this with the same owner, so the two entries agree in
// object and function.
ImageFilter CopyFilterEntry(Object* owner)
{
    ImageFilter filter;
    filter.object = owner;
    filter.render = &CopyFilter;
    return filter;
}

// Compiles the source into a new shader and wraps it in a material. The caller owns both through
// assets, where the shader comes before its material and is therefore destroyed first.
Material* MakeMaterial(const char* source, std::vector<Object*>& assets)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic()));
    shader->SetScript(source, true);
    Material* material = Material::CreateMaterial(shader, 0);
    assets.push_back(shader);
    assets.push_back(material);
    return material;
}

// GUI texts, lines and halos in front of the level's camera (the cubes are moved out of its view).
struct OverlayScene
{
    std::vector<GameObject*> objects;
    std::vector<Object*> assets;
    // The manager table points at this object while the scene lives; the scene itself destroys it.
    HaloManager* halos = nullptr;

    explicit OverlayScene(GameObject& cameraObject)
    {
        AddComponentByName(cameraObject, "GUILayer", nullptr);
        Texture2D* sheet = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
        assets.push_back(sheet);
        sheet->Reset();
        sheet->InitTexture(256, 256, kTexFormatAlpha8);
        // Alpha8 holds one byte per texel, so 256 * 256 bytes fill the base image. Every texel
        // gets alpha 200, which makes each glyph a uniform quad of about 78% coverage wherever its
        // cell lies in the sheet.
        std::memset(sheet->GetRawImageData(), 200, 256 * 256);
        sheet->UploadTexture(true);
        Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic()));
        assets.push_back(font);
        font->Reset();
        font->SetGrid(32, 16, 16);
        font->SetTexture(sheet);
        font->SetLineSpacing(1.0f);
        // The colour comes from the vertex and the alpha from texture times vertex. Depth is
        // neither tested nor written, so the texts cover whatever was drawn before them.
        Material* text = MakeMaterial("Shader \"Bench/Text\" { Properties { _MainTex (\"Font\", 2D) = \"white\" { } } "
                                      "SubShader { Pass { Lighting Off Cull Off ZWrite Off ZTest Always "
                                      "Blend SrcAlpha OneMinusSrcAlpha SetTexture [_MainTex] { combine primary, texture * primary } } } }",
                                      assets);
        text->SetTexture(FastPropertyName("_MainTex"), sheet);
        font->SetMaterial(text);
        font->Awake(1);
        for (int i = 0; i < kTexts; ++i)
        {
            GameObject& go = CreateGameObjectWithComponents("Text", {"GUIText"});
            objects.push_back(&go);
            // Two columns, at x 0.05 and 0.5. The height rises by 0.0048 per text, from 0.02 to
            // 0.02 + 199 * 0.0048 = 0.975, so the anchors stay within the 0 to 1 range of the
            // screen.
            go.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.05f + 0.45f * float(i % 2), 0.02f + 0.0048f * float(i), 0));
            GUIText& guiText = *go.QueryComponent<GUIText>();
            guiText.SetFont(font);
            guiText.SetText(std::string("Score 0123456789 ABC").substr(0, kCharacters));
        }
        Material* lines = MakeMaterial("Shader \"Bench/Line\" { SubShader { Pass { Lighting Off Cull Off ZWrite Off "
                                       "BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }",
                                       assets);
        for (int i = 0; i < kLines; ++i)
        {
            GameObject& go = CreateGameObjectWithComponents("Line", {"LineRenderer"});
            objects.push_back(&go);
            LineRenderer& line = *go.QueryComponent<LineRenderer>();
            line.SetMaterial(lines->GetInstanceID(), 0);
            line.SetVertexCount(kLinePoints);
            line.SetWidth(0.02f, 0.01f);
            for (int p = 0; p < kLinePoints; ++p)
                line.SetPosition(p, Vector3f(-1.0f + 2.0f * float(p) / (kLinePoints - 1), -1.4f + 0.028f * float(i) +
                                                 0.02f * float(p % 2), 3.0f));
        }
        // The halo shader becomes available before the manager is created and before the first
        // frame is rendered.
        ProvideBuiltinShader("Internal-Halo.shader", assets);
        ManagerTable& table = GetManagerTable();
        halos = static_cast<HaloManager*>(Object::Produce(HaloManager::GetClassIDStatic()));
        table.managers[ManagerTable::kHaloManager] = halos;
        halos->Reset();
        halos->Awake(0);
        // A grid of 25 columns and 20 rows: halo 26 is in column 1 of row 1, at x -0.92 and y
        // -1.26. The last one sits at 0.92 and 1.26.
        for (int i = 0; i < kHalos; ++i)
        {
            const int handle = halos->AddHalo();
            halos->UpdateHalo(handle, Vector3f(-1.0f + 0.08f * float(i % 25), -1.4f + 0.14f * float(i / 25), 5.0f),
                              ColorRGBA32(255, 200, 120, 255), 0.05f, 1);
        }
        Renderer::ProcessPendingUpdates();
    }
    // The table entry is cleared first, so nobody can reach the manager through it during the
    // teardown. Texts and lines go before the font, texture and materials they use.
    ~OverlayScene()
    {
        GetManagerTable().managers[ManagerTable::kHaloManager] = nullptr;
        // This material is not in assets, so it needs its own deletion; its shader is in assets
        // and goes later.
        Object::DestroyAndDelete(HaloManager::GetHaloMaterial());
        Object::DestroyAndDelete(halos);
        for (GameObject* go : objects)
            DestroyObjectNow(go, true);
        for (Object* asset : assets)
            Object::DestroyAndDelete(asset);
    }
};

// The same content prebuilt: one program drawing position, byte colour and texture coordinates.
struct RawOverlayScene
{
    // Three floats, four bytes and two floats pack into 24 bytes without padding. Point passes
    // this size as the stride, and the colour takes four bytes instead of sixteen.
    struct Vertex
    {
        float x, y, z;
        std::uint8_t r, g, b, a;
        float u, v;
    };
    // Held by reference and used again in the destructor, so the function table and its context
    // must outlive this scene.
    GLFunctions& gl;
    GLuint program = 0, texture = 0;
    std::vector<Vertex> texts, lines, halos;
    std::vector<std::uint16_t> textIndices;

    explicit RawOverlayScene(GLFunctions& table) : gl(table)
    {
        // Positions go to gl_Position unchanged, so the arrays below hold clip-space coordinates
        // and no matrix is set. Point relies on the three attributes having locations 0, 1 and 2
        // in the order listed here.
        program = LinkRawProgram(gl,
                                 "attribute vec4 position;\nattribute vec4 colour;\nattribute vec2 texcoord;\n"
                                 "varying lowp vec4 c;\nvarying mediump vec2 uv;\n"
                                 "void main() { c = colour; uv = texcoord; gl_Position = position; }\n",
                                 "uniform sampler2D sheet;\nvarying lowp vec4 c;\nvarying mediump vec2 uv;\n"
                                 "void main() { gl_FragColor = c * texture2D(sheet, uv); }\n",
                                 {"position", "colour", "texcoord"});
        // White texels leave the vertex colour unchanged at any texture coordinate, yet each
        // fragment still pays for a texture fetch.
        std::vector<std::uint8_t> white(64 * 64 * 4, 255);
        gl.GenTextures(1, &texture);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        // Only level 0 is uploaded. The default minifying filter expects mipmaps, and without them
        // the texture would be incomplete and sample as black.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.BindTexture(GL_TEXTURE_2D, 0);
        for (int i = 0; i < kTexts; ++i)
            for (int c = 0; c < kCharacters; ++c)
            {
                // Columns start at -0.9 and 0. Twenty characters of 0.04 span 0.8, so the left
                // column ends at -0.1, clear of the right one.
                const float x = -0.9f + 0.9f * float(i % 2) + 0.04f * float(c), y = -0.95f + 0.0096f * float(i);
                const std::uint16_t base = std::uint16_t(texts.size() % 65536);
                texts.push_back({x, y, 0, 255, 255, 255, 255, 0, 0});
                texts.push_back({x + 0.04f, y, 0, 255, 255, 255, 255, 1, 0});
                texts.push_back({x + 0.04f, y + 0.03f, 0, 255, 255, 255, 255, 1, 1});
                texts.push_back({x, y + 0.03f, 0, 255, 255, 255, 255, 0, 1});
                // Two triangles share the diagonal from corner 0 to corner 2: with base 4 the
                // indices are 5, 6, 4 and 6, 7, 4.
                for (std::uint16_t k : {1, 2, 0, 2, 3, 0})
                    textIndices.push_back(std::uint16_t(base + k));
            }
        for (int i = 0; i < kLines; ++i)
            for (int p = 0; p < kLinePoints; ++p)
            {
                const float x = -1.0f + 2.0f * float(p) / (kLinePoints - 1), y = -0.9f + 0.018f * float(i);
                // An upper and a lower vertex per point make a ribbon 0.02 high, so one line is a
                // strip of 64 vertices.
                lines.push_back({x, y + 0.01f, 0, 255, 255, 255, 255, 0, 0});
                lines.push_back({x, y - 0.01f, 0, 255, 255, 255, 255, 0, 1});
            }
        for (int i = 0; i < kHalos; ++i)
        {
            const float x = -0.9f + 0.07f * float(i % 25), y = -0.9f + 0.09f * float(i / 25), s = 0.03f;
            // Eight directions around the centre, with the first repeated at the end to close the
            // fan.
            const float ring[9][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
            const Vertex centre = {x, y, 0, 255, 200, 120, 255, 0.5f, 0.5f};
            // The strip returns to the centre between ring points, giving eight visible triangles
            // per halo. The repeated centres at both ends produce zero-area triangles that join it
            // to the next halo without a visible bridge. Each halo adds 1 + 18 + 2 = 21 vertices,
            // an odd number, so the winding flips from halo to halo and culling has to stay off.
            halos.push_back(centre);
            for (const auto& r : ring)
            {
                halos.push_back(centre);
                halos.push_back({x + r[0] * s, y + r[1] * s, 0, 255, 200, 120, 255, 0.5f + 0.5f * r[0], 0.5f + 0.5f * r[1]});
            }
            halos.push_back(centre);
            halos.push_back(centre);
        }
    }
    ~RawOverlayScene()
    {
        gl.DeleteTextures(1, &texture);
        gl.DeleteProgram(program);
    }

    // Sets the three attributes to start at base. Indices then count from that vertex, which lets
    // texts share one index range. The bytes of the colour are normalised to 0 to 1.
    void Point(const Vertex* base)
    {
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), &base->x);
        gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), &base->r);
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &base->u);
    }

    void DrawFrame()
    {
        gl.ClearColor(0.1f, 0.1f, 0.2f, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Viewport(0, 0, kWidth, kHeight);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.UseProgram(program);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.Uniform1i(gl.GetUniformLocation(program, "sheet"), 0);
        // With no buffer bound, the pointers given to Point and DrawElements are addresses in
        // client memory; a bound buffer would turn them into offsets.
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        for (GLuint a = 0; a < 3; ++a)
            gl.EnableVertexAttribArray(a);
        // One draw per element, as the engine draws them.
        for (int i = 0; i < kLines; ++i)
        {
            Point(&lines[size_t(i) * kLinePoints * 2]);
            gl.DrawArrays(GL_TRIANGLE_STRIP, 0, kLinePoints * 2);
        }
        // The result is destination + source * (1 - destination): 0.5 over 0.5 gives 0.75, so
        // overlapping halos approach full brightness without passing it. The whole set goes out as
        // one strip.
        gl.BlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
        Point(halos.data());
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(halos.size()));
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (int i = 0; i < kTexts; ++i)
        {
            // Text 3 starts at vertex 3 * 80 = 240. The draw reuses the first 120 indices for each
            // text, because moving the base has already selected its vertices.
            Point(&texts[size_t(i) * kCharacters * 4]);
            gl.DrawElements(GL_TRIANGLES, kCharacters * 6, GL_UNSIGNED_SHORT, &textIndices[0]);
        }
        // Puts the arrays, blending, texture and program back before the framebuffer is copied to
        // the screen.
        for (GLuint a = 0; a < 3; ++a)
            gl.DisableVertexAttribArray(a);
        gl.Disable(GL_BLEND);
        gl.BindTexture(GL_TEXTURE_2D, 0);
        gl.UseProgram(0);
    }
};

// Alternates the camera's frames with the raw loop's (drawn into the framebuffer object and
// copied), so the ratio is not skewed by the machine's state.
template <class RawDraw>
void RunCameraToRaw(benchmark::State& state, BenchContext& context, Camera& camera, RawDraw&& rawDraw)
{
    RawGLES2Framebuffer framebuffer(context.gl);
    // One untimed camera frame takes the first-use work out of the measured sums.
    camera.Render();
    double cameraSeconds = 0, rawSeconds = 0;
    for (auto _ : state)
    {
        // The raw loop changes GL state behind the device's back, so the device must forget what
        // it believes is set. This happens outside the timed part.
        context.device->InvalidateState();
        cameraSeconds += SecondsOf([&] {
            camera.Render();
            GetGfxDevice().FinishRendering();
        });
        rawSeconds += SecondsOf([&] {
            framebuffer.Begin();
            rawDraw();
            framebuffer.CopyToScreen();
        });
    }
    // The pooled temporary textures belong to this context, which ends with the benchmark.
    GetRenderBufferManager().Cleanup();
    // The ratio is taken over the summed seconds, not averaged per frame: 0.45 s against 0.30 s
    // over 30 iterations gives 1.5, with 66.7 and 100 frames per second.
    state.counters["ratio"] = rawSeconds > 0 ? cameraSeconds / rawSeconds : 0;
    state.counters["camera_fps"] = cameraSeconds > 0 ? double(state.iterations()) / cameraSeconds : 0;
    state.counters["raw_fps"] = rawSeconds > 0 ? double(state.iterations()) / rawSeconds : 0;
}
}  // namespace

static void BM_FilteredCubesToRawRatio_GLES20(benchmark::State& state)
{
    BenchContext context(2, &CreateGfxDeviceGLES20);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    InitializeEngineOnce();
    std::vector<Object*> shaders;
    ProvideBuiltinShader("Internal-BlitCopy.shader", shaders);
    {
        // This block ends the level and the raw scene while the context and the copy shader still
        // exist.
        LevelScene level(kCubeColour, 1);
        level.camera->AddImageFilter(CopyFilterEntry(level.camera));
        RawGLES2Scene raw(context.gl);
        RunCameraToRaw(state, context, *level.camera, [&] { raw.DrawCubes(); });
        level.camera->RemoveImageFilter(CopyFilterEntry(level.camera));
    }
    for (Object* shader : shaders)
        Object::DestroyAndDelete(shader);
}
BENCHMARK(BM_FilteredCubesToRawRatio_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

static void BM_TextsLinesHalosToRawRatio_GLES20(benchmark::State& state)
{
    BenchContext context(2, &CreateGfxDeviceGLES20);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    InitializeEngineOnce();
    std::vector<Object*> shaders;
    ProvideBuiltinShader("Internal-BlitCopy.shader", shaders);
    {
        LevelScene level(kCubeColour, 1);
        level.camera->AddImageFilter(CopyFilterEntry(level.camera));
        {
            OverlayScene overlays(level.camera->GetGameObject());
            // Only the overlays: the cubes leave the camera's culling mask.
            level.camera->SetCullingMask(1u);
            // Mask 1u accepts layer 0 alone, so layer 31 drops out. Objects without a
            // MeshRenderer, such as the camera's, keep their layer.
            for (GameObject* go : level.objects)
                if (go->QueryComponent<MeshRenderer>())
                    go->SetLayer(31);
            // Declared after the overlays, so its GL objects are released before the overlays are
            // torn down.
            RawOverlayScene raw(context.gl);
            RunCameraToRaw(state, context, *level.camera, [&] { raw.DrawFrame(); });
        }
        level.camera->RemoveImageFilter(CopyFilterEntry(level.camera));
    }
    for (Object* shader : shaders)
        Object::DestroyAndDelete(shader);
}
BENCHMARK(BM_TextsLinesHalosToRawRatio_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
