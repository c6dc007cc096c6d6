#pragma once
// GPU programs: which program texts the current device can run, one shared program object per exact
// text, and the base classes of the device programs.

#include <cstdint>
#include <string>

#include "External/shaderform/Library/ChannelAssigns.h"

enum GpuProgramType
{
    kGpuProgramUnknown = -1,
    kGpuProgramGLSL = 9
};

class GpuProgram
{
public:
    GpuProgram();
    virtual ~GpuProgram();
    virtual void ReservedSlot2() = 0;
    virtual const ChannelAssigns* GetChannels() const { return nullptr; }
    virtual const GpuProgramParameters* GetParams() const { return nullptr; }

    bool IsSupported() const { return !m_Failed; }
    int GetType() const { return m_Type; }
    int GetRefCount() const { return m_RefCount; }

protected:
    friend GpuProgram* CreateGpuProgram(const std::string& source, ShaderErrors& errors);
    friend void ReleaseGpuProgram(GpuProgram* program);

    int m_RefCount;
    void* m_CacheEntry;  // the program-cache entry that holds it
    int m_Type;
    bool m_Failed;
};

class GpuProgramGL : public GpuProgram
{
public:
    GpuProgramGL();
    ~GpuProgramGL() override;  // tells the device first (GfxDevice::GpuProgramDeleted)

    const std::string& GetSource() const { return m_Source; }

protected:
    std::string m_Source;
    uint32_t m_GLWords[4];
};

// True only for texts this device can turn into a program.
bool IsGpuProgramSupported(const std::string& source);
// The shared program for the text with one reference for the caller, or null (reasons go to errors or the console).
GpuProgram* CreateGpuProgram(const std::string& source, ShaderErrors& errors);
void ReleaseGpuProgram(GpuProgram* program);
// Copies the program's texture scale-offset entries into the device's pending list (at most eight).
void QueueTextureScaleOffsets(const GpuProgramParameters& params, int handle);

// Hits and misses of the program cache.
int GetGpuProgramCacheHits();
int GetGpuProgramCacheMisses();

// Built by the OpenGL ES 2.0 device from the text after the "!!GLES" prefix; null when it cannot.
GpuProgram* CreateGlslGpuProgram(const std::string& source, ShaderErrors& errors);
