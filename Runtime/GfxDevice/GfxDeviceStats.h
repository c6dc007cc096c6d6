#pragma once
// Per-frame statistics of the graphics device: work that reached the API, calls skipped as redundant,
// draws, and the screen and render-texture memory estimates read by the presentation code.

#include <cstdint>

enum GfxStatCounter
{
    kStatStateChanges = 0,      // fixed-function and render-state calls that reached the API
    kStatShaderChanges = 1,     // program binds
    kStatVertexArrayChanges = 2,
    kStatTextureChanges = 3,    // texture binds and unit enables
    kStatRenderTargetChanges = 4,
    kStatBufferUploads = 5,
    kStatBufferUploadBytes = 6,
    kStatReserved7 = 7,
    kStatReserved8 = 8,
    kStatCounterCount = 9
};

class GfxDeviceStats
{
public:
    struct DrawStats
    {
        int32_t calls;
        int32_t triangles;
        int32_t primitives;
        int32_t vertices;
        int64_t drawTicks;
        // Draws that merged several objects (dynamic batches).
        int32_t batches;
        int32_t batchedObjects;
        int32_t batchedPrimitives;
        int32_t batchedVertices;
        int64_t batchTicks;
        uint8_t reserved[16];  // keeps the group at 64 bytes
    };

    GfxDeviceStats();

    // Clears both counter groups and the draw group; screen and render-texture fields stay.
    void ResetFrame();

    void AddChange(GfxStatCounter counter, int amount = 1) { m_Changes[counter] += amount; }
    void AddRedundant(GfxStatCounter counter, int amount = 1) { m_Redundant[counter] += amount; }
    // Primitives of 0 or less count the triangles instead.
    void AddDrawCall(int triangles, int vertices, int64_t drawTicks, int primitives);
    void AddBatch(int objects, int primitives, int vertices, int64_t ticks);

    void SetScreenParams(int width, int height, int antiAliasing, int bytesA, int bytesB, int bytesC);
    void ChangeRenderTextureBytes(int64_t delta) { m_RenderTextureBytes += delta; }

    // start = true records the current time; false adds the time since then to the accumulated seconds.
    void StartStopStatsTimer(bool start);

    int GetChanges(GfxStatCounter counter) const { return m_Changes[counter]; }
    int GetRedundant(GfxStatCounter counter) const { return m_Redundant[counter]; }
    int GetTotalChanges() const;
    int GetTotalRedundant() const;
    const DrawStats& GetDrawStats() const { return m_Draws; }
    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int64_t GetScreenBytes() const { return m_ScreenBytes; }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }
    float GetTimerSeconds() const { return m_TimerSeconds; }

private:
    int32_t m_Changes[kStatCounterCount];
    int32_t m_Redundant[kStatCounterCount];
    DrawStats m_Draws;
    int32_t m_ScreenWidth;
    int32_t m_ScreenHeight;
    int32_t m_AntiAliasing;
    int64_t m_ScreenBytes;
    int64_t m_RenderTextureBytes;
    int64_t m_TimerStart;
    float m_TimerSeconds;
    uint8_t m_TimerRunning;
};

// Monotonic tick clock used for draw timing (nanosecond ticks).
int64_t GetGfxTicks();
double GfxTicksToSeconds(int64_t ticks);
