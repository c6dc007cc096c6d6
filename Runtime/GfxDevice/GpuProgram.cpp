/*
 * Turns program texts into shared, reference-counted GPU programs and gathers the parameters such
 * programs expose. CreateGpuProgram looks a text up in a process-wide cache keyed by renderer and
 * text, and only a first request reaches CreateProgramFromText, which judges the text by its
 * prefix. ReleaseGpuProgram drops a reference and, at the last one, removes the cache entry and
 * the program together. The counts and the cache are changed without any locking here.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstring>
#include <map>
#include <utility>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Texts are judged per renderer kind: a "!!GLES" text rejected by the OpenGL ES 1.1 device is still
// created when an OpenGL ES 2.0 device asks for it later in the same process.
typedef std::pair<int, std::string> ProgramCacheKey;
// Map iterators stay valid while other entries come and go, which lets a program keep the iterator
// of its own entry.
typedef std::map<ProgramCacheKey, GpuProgram*> ProgramCache;

ProgramCache& GetProgramCache()
{
    static ProgramCache s_Cache;
    return s_Cache;
}

int s_CacheHits = 0;
int s_CacheMisses = 0;

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare cuts the range to the text's length, so a text shorter than the prefix is simply
    // unequal.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

int CurrentRenderer()
{
    GfxDevice* device = GetGfxDevicePtr();
    // Without a device the key uses 0, so texts asked for that early get cache entries under that
    // number.
    return device ? device->GetRenderer() : 0;
}

bool IsUnsupportedProgramText(const std::string& text)
{
    static const char* const kUnsupported[] = {
        "!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL", "vs_1_1", "vs_2_0", "vs_3_0",
        "ps_2_0", "ps_3_0", "vs_dx11", "ps_dx11", "vs_360", "ps_360", "sce_vp_rsx", "sce_fp_rsx"};
    for (const char* prefix : kUnsupported)
        if (StartsWith(text, prefix))
            return true;
    return false;
}

const char kGlesPrefix[] = "!!GLES";
const char kAtiPrefix[] = "!!ATIfs1.0";
}  // namespace

GpuProgram::GpuProgram() : m_RefCount(1), m_CacheEntry(nullptr), m_Type(kGpuProgramUnknown), m_Failed(false)
{
}

GpuProgram::~GpuProgram()
{
}

GpuProgramGL::GpuProgramGL() : m_GLWords{0, 0, 0, 0}
{
}

GpuProgramGL::~GpuProgramGL()
{
    // A program may outlive the device, so the pointer is checked before the device is told.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->GpuProgramDeleted(this);
}

bool IsGpuProgramSupported(const std::string& source)
{
    // Judges the prefix alone and compiles nothing, so creation can still return null after a true
    // answer here.
    if (IsUnsupportedProgramText(source) || StartsWith(source, kAtiPrefix))
        return false;
    if (StartsWith(source, kGlesPrefix))
        return CurrentRenderer() == kGfxRendererOpenGLES20;
    // Any other text (empty, "!!error", unrecognised) cannot be created, so a subshader carrying it is not chosen.
    return false;
}

static GpuProgram* CreateProgramFromText(const std::string& source, ShaderErrors& errors)
{
    if (IsUnsupportedProgramText(source))
        return nullptr;
    if (StartsWith(source, kGlesPrefix))
    {
        if (CurrentRenderer() != kGfxRendererOpenGLES20)
            return nullptr;
        // sizeof counts the terminating zero: 7 - 1 = 6 characters are dropped, and the rest is
        // the GLSL source.
        return CreateGlslGpuProgram(source.substr(sizeof(kGlesPrefix) - 1), errors);
    }
    if (StartsWith(source, kAtiPrefix))
    {
        PrintConsole("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return nullptr;
    }
    if (source == "!!error")
        PrintConsole("Shader had programs with errors, disabling subshader\n");
    else if (source.empty())
        errors.AddError("Empty program string", -1, false);
    else
        errors.AddError("Unrecognized program string: " + source.substr(0, 10) + " ...", -1, false);
    return nullptr;
}

GpuProgram* CreateGpuProgram(const std::string& source, ShaderErrors& errors)
{
    ProgramCache& cache = GetProgramCache();
    // The entry goes in as null before the program is built. If building fails the null stays, so
    // the same text is not tried again and its errors are reported only the first time.
    auto inserted = cache.emplace(ProgramCacheKey(CurrentRenderer(), source), nullptr);
    ProgramCache::iterator entry = inserted.first;
    if (!inserted.second)
    {
        // A remembered failure counts as neither hit nor miss.
        if (!entry->second)
            return nullptr;
        ++s_CacheHits;
        ++entry->second->m_RefCount;
        return entry->second;
    }

    GpuProgram* program = CreateProgramFromText(source, errors);
    entry->second = program;
    // The header holds the entry as a void pointer, so the iterator is boxed on the heap;
    // ReleaseGpuProgram deletes the box.
    if (program)
        program->m_CacheEntry = new ProgramCache::iterator(entry);
    ++s_CacheMisses;
    return program;
}

void ReleaseGpuProgram(GpuProgram* program)
{
    // Null is accepted, which suits callers passing on a failed creation.
    if (!program || --program->m_RefCount > 0)
        return;
    if (program->m_CacheEntry)
    {
        ProgramCache::iterator* entry = static_cast<ProgramCache::iterator*>(program->m_CacheEntry);
        // The entry must go before the program, or a later request for the text would find a
        // dangling pointer.
        GetProgramCache().erase(*entry);
        delete entry;
        program->m_CacheEntry = nullptr;
    }
    delete program;
}

int GetGpuProgramCacheHits()
{
    return s_CacheHits;
}

int GetGpuProgramCacheMisses()
{
    return s_CacheMisses;
}

void QueueTextureScaleOffsets(const GpuProgramParameters& params, int handle)
{
    GfxDevice& device = GetGfxDevice();
    TextureScaleOffsetEntry* pending = device.GetPendingTextureScaleOffsets();
    int& count = device.GetPendingTextureScaleOffsetCount();
    for (const GpuProgramParameters::TextureScaleOffsetParameter& param : params.GetTextureScaleOffsetParams())
    {
        if (count >= kMaxPendingTextureScaleOffsets)
            break;
        TextureScaleOffsetEntry& entry = pending[count++];
        // Scale 1 and offset 0 leave texture coordinates unchanged until real values are filled
        // in.
        entry.value[0] = entry.value[1] = 1.0f;
        entry.value[2] = entry.value[3] = 0.0f;
        entry.programHandle = handle;
        entry.textureName = param.textureName;
        entry.paramIndex = param.index;
    }
}

void GpuProgramParameters::AddValueParam(FastPropertyName name, int index, int dim)
{
    const std::string text = name.GetName();
    // A four-component "_MainTex_ST" also registers a scale-offset for "_MainTex". The length test
    // keeps a bare "_ST" from producing an empty texture name.
    if (dim == 4 && text.size() > 3 && text.compare(text.size() - 3, 3, "_ST") == 0)
    {
        FastPropertyName textureName;
        textureName.Init(text.substr(0, text.size() - 3).c_str());
        m_ScaleOffsets.push_back({index, textureName});
    }
    m_ValueParams.push_back({index, name, dim});
    // Each value takes a full 16 bytes, whatever its dimension.
    m_ValuesSize += 16;
}

void GpuProgramParameters::AddMatrixParam(int index, const char* name, int rows, int cols)
{
    if (FindBuiltinGpuProgramMatrixParam(m_BuiltinMatrices, name, index, rows, cols))
    {
        // The mask is rebuilt from the whole table: slots 0 and 3 in use give 1 + 8 = 9. Built-in
        // matrices return here and add nothing to the values size.
        m_BuiltinMatrixMask = 0;
        for (int slot = 0; slot < kBuiltinGpuProgramMatrixCount; ++slot)
            if (m_BuiltinMatrices[slot].gpuIndex >= 0)
                m_BuiltinMatrixMask |= 1u << slot;
        return;
    }
    FastPropertyName property;
    property.Init(name);
    m_MatrixParams.push_back({index, property, rows, cols});
    m_ValuesSize += 64;
}

void GpuProgramParameters::AddTextureParam(int index, FastPropertyName name, int dim)
{
    m_TextureParams.push_back({index, name, dim});
    m_ValuesSize += 96;
}
