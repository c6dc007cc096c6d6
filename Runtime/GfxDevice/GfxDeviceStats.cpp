/*
 * Collects the graphics device's counters for one frame and turns clock ticks into seconds.
 * Callers add changes, redundant calls, draws and batches as they happen, and ResetFrame zeroes
 * those groups for the next frame. Screen size, render-texture bytes and the stats timer lie
 * outside that reset, so they carry over from frame to frame.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <algorithm>
#include <chrono>
#include <cstring>

static_assert(sizeof(GfxDeviceStats::DrawStats) == 64, "draw group is 64 bytes");

int64_t GetGfxTicks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double GfxTicksToSeconds(int64_t ticks)
{
    return double(ticks) * 1e-9;
}

GfxDeviceStats::GfxDeviceStats()
    : m_ScreenWidth(0), m_ScreenHeight(0), m_AntiAliasing(0), m_ScreenBytes(0), m_RenderTextureBytes(0),
      m_TimerStart(0), m_TimerSeconds(0.0f), m_TimerRunning(0)
{
    // The counter arrays and draw group are absent from the initializer list, so this call gives
    // them their first values.
    ResetFrame();
    SetScreenParams(64, 64, 0, 4, 4, 4);
}

void GfxDeviceStats::ResetFrame()
{
    std::memset(m_Changes, 0, sizeof(m_Changes));
    std::memset(m_Redundant, 0, sizeof(m_Redundant));
    std::memset(&m_Draws, 0, sizeof(m_Draws));
}

void GfxDeviceStats::AddDrawCall(int triangles, int vertices, int64_t drawTicks, int primitives)
{
    ++m_Draws.calls;
    m_Draws.triangles += triangles;
    m_Draws.vertices += vertices;
    m_Draws.drawTicks += drawTicks;
    m_Draws.primitives += primitives > 0 ? primitives : triangles;
}

void GfxDeviceStats::AddBatch(int objects, int primitives, int vertices, int64_t ticks)
{
    ++m_Draws.batches;
    m_Draws.batchedObjects += objects;
    m_Draws.batchedPrimitives += primitives;
    m_Draws.batchedVertices += vertices;
    m_Draws.batchTicks += ticks;
}

void GfxDeviceStats::SetScreenParams(int width, int height, int antiAliasing, int bytesA, int bytesB, int bytesC)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    m_AntiAliasing = antiAliasing;
    // Widening the width first keeps the product in 64 bits. The defaults give 64 * 64 * (4 + 8 *
    // 1) = 49152 bytes; four samples give 4096 * (4 + 8 * 4) = 147456.
    m_ScreenBytes = int64_t(width) * height * (bytesB + (bytesA + bytesC) * std::max(antiAliasing, 1));
}

void GfxDeviceStats::StartStopStatsTimer(bool start)
{
    m_TimerRunning = start;
    if (start)
        m_TimerStart = GetGfxTicks();
    else
        m_TimerSeconds += float(GfxTicksToSeconds(GetGfxTicks() - m_TimerStart));
}

int GfxDeviceStats::GetTotalChanges() const
{
    int total = 0;
    for (int i = 0; i < kStatCounterCount; ++i)
        if (i != kStatBufferUploadBytes)
            total += m_Changes[i];
    return total;
}

int GfxDeviceStats::GetTotalRedundant() const
{
    int total = 0;
    for (int i = 0; i < kStatCounterCount; ++i)
        total += m_Redundant[i];
    return total;
}
