// Uploading the game's match atlases (normal and low-detail) and its two font atlases: through the
// engine's textures on each GL device against glTexImage2D of the same pixels. Each iteration
// uploads every texture once each way, waiting for the driver (glFinish) after each; the "ratio"
// counter is the engine's time over the raw calls', timed as bench/BenchFrameRatio.h says (fastest
// of alternating samples in process CPU time; "wall_ratio" in wall time).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tools/GameContent/AtlasPainter.h"
#include "Tools/GameContent/GameContentSources.h"
#include "bench/BenchFrameRatio.h"
#include "bench/GfxDeviceBenchScene.h"
#include "bench/LevelCubesScene.h"

namespace
{
// Pixels rows bottom first, as textures keep them.
std::vector<RGBAImageData> MatchTextures()
{
    static std::vector<RGBAImageData> images;
    if (!images.empty())
        return images;
    static GameContentSources sources;
    std::string error;
    if (!LoadGameContentSources(std::string(VEMTA_SOURCE_ROOT) + "/Data/Game", sources, error))
        return images;
    for (const AtlasDescription& atlas : sources.atlases)
    {
        if (atlas.name.compare(0, 6, "match-") != 0)
            continue;
        const auto frames = FramesShownBy(atlas, sources.frames);
        images.push_back(PaintAtlas(atlas, frames, atlas.size, AtlasStyle::kPictures));
        images.push_back(PaintAtlas(atlas, frames, atlas.size / 2, AtlasStyle::kPictures));
    }
    for (const GameFontSource& font : sources.fonts)
        images.push_back(font.font.atlas);
    for (RGBAImageData& image : images)
    {
        const std::size_t row = std::size_t(image.width) * 4;
        std::vector<std::uint8_t> flipped(image.pixels.size());
        for (int y = 0; y < image.height; ++y)
            std::memcpy(&flipped[y * row], &image.pixels[(image.height - 1 - y) * row], row);
        image.pixels.swap(flipped);
    }
    return images;
}

void UploadMatchContent(benchmark::State& state, int api, GfxDevice* (*factory)())
{
    InitializeEngineOnce();
    BenchContext context(api, factory);
    if (!context.device)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const std::vector<RGBAImageData> images = MatchTextures();
    if (images.empty())
    {
        state.SkipWithError("the game's content sources do not load");
        return;
    }
    std::vector<Texture2D*> textures;
    for (const RGBAImageData& image : images)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
        texture->Reset();
        texture->InitTexture(image.width, image.height, kTexFormatRGBA32);
        std::memcpy(texture->GetRawImageData(), image.pixels.data(), image.pixels.size());
        textures.push_back(texture);
    }
    std::vector<GLuint> names(images.size());
    context.gl.GenTextures(GLsizei(names.size()), names.data());

    const auto engineUpload = [&] {
        // The raw uploads bind textures behind the device, which forgets what it bound last.
        context.device->InvalidateState();
        for (Texture2D* texture : textures)
            texture->UploadTexture(true);
        context.gl.Finish();
    };
    const auto rawUpload = [&] {
        for (size_t i = 0; i < images.size(); ++i)
        {
            context.gl.BindTexture(GL_TEXTURE_2D, names[i]);
            context.gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, images[i].width, images[i].height, 0, GL_RGBA,
                                  GL_UNSIGNED_BYTE, images[i].pixels.data());
            context.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            context.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        }
        context.gl.Finish();
    };
    RunAlternatingRatio(state, 2, engineUpload, rawUpload);
    context.gl.DeleteTextures(GLsizei(names.size()), names.data());
    for (Texture2D* texture : textures)
        Object::DestroyAndDelete(texture);
}

void BM_MatchContentUploadGLES1(benchmark::State& state)
{
    UploadMatchContent(state, 1, &CreateGfxDeviceGLES);
}
void BM_MatchContentUploadGLES2(benchmark::State& state)
{
    UploadMatchContent(state, 2, &CreateGfxDeviceGLES20);
}
BENCHMARK(BM_MatchContentUploadGLES1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_MatchContentUploadGLES2)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);
} // namespace
