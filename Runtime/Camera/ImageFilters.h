#pragma once
// ImageFilters: a camera's post-processing callbacks. While a camera has any, it draws the scene into
// a temporary render texture; afterwards each filter reads the previous image and writes the next,
// ping-ponging between at most two pooled textures, the last one writing the camera's real target.
// Blit draws a texture through a material onto a target with one full-screen quad per pass.

#include <vector>

class Material;
class Object;
class RenderTexture;
class Texture;

struct ImageFilter
{
    typedef void (*RenderFunction)(Object* object, Object* source, Object* destination);
    typedef int (*OrderFunction)(Object* object);

    Object* object = nullptr;
    RenderFunction render = nullptr;
    OrderFunction order = nullptr;

    friend bool operator==(const ImageFilter& a, const ImageFilter& b)
    {
        return a.object == b.object && a.render == b.render && a.order == b.order;
    }
};

class ImageFilters
{
public:
    ImageFilters() = default;
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;
    ~ImageFilters();

    // Inserted after the last filter whose order is at most the new one's, so equal orders run in
    // the order they were added.
    void AddImageFilter(const ImageFilter& filter);
    // Removes every entry equal to the filter.
    void RemoveImageFilter(const ImageFilter& filter);
    bool HasImageFilters() const { return !m_Filters.empty(); }
    int GetFilterCount() const { return int(m_Filters.size()); }
    const std::vector<ImageFilter>& GetFilters() const { return m_Filters; }

    // Takes the temporary target the camera draws into, when filters (or force) ask for one.
    void Prepare(bool force);
    RenderTexture* GetTemporaryTarget() const { return m_TemporaryTarget; }
    // Runs the filters from the temporary target into finalTarget (null: the back buffer); with
    // copyWhenEmpty and no filters left, copies the temporary target there. Returns every temporary.
    void DoRender(RenderTexture* finalTarget, bool copyWhenEmpty);
    // Returns the temporary target unused (a render that did not reach its filters).
    void ReleaseTemporaryTarget();

    // The draw of both: source (or none) through every pass of the material (pass -1) or one pass
    // onto the destination (null: the back buffer), which stays active.
    static void Blit(Texture* source, RenderTexture* destination, Material* material, int pass);
    static void BlitCopy(Texture* source, RenderTexture* destination);
    // Whether filters can run at all: render textures and render-to-texture on the device.
    static bool AreSupported();

private:
    std::vector<ImageFilter> m_Filters;
    RenderTexture* m_TemporaryTarget = nullptr;
};

// A pooled target of the current camera's pixel size (colour ARGB32, 24-bit depth when asked).
RenderTexture* GetTemporaryFilterTarget(bool withDepth);
// Four vertices at depth 0.1 over the unit square, V flipped when asked, in device immediate mode.
void DrawFullScreenQuad(bool flip);
