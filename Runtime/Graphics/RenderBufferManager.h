#pragma once
// RenderBufferManager: the process-wide pool of temporary render textures. Cameras, image filters
// and grab passes ask it for a texture of a size and format for this frame and give it back; a
// returned texture is reused by a later request for the same description and destroyed once
// nobody has asked for one like it for more than 15 frames.

#include <cstdint>
#include <list>
#include <set>
#include <utility>

class RenderTexture;

class RenderBufferManager
{
public:
    static void StaticInitialize();
    static void StaticDestroy();

    // Null for a cube request of a bad size, or a size taken from a camera when none renders.
    // Width or height -1 takes the current camera's pixel size.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, bool isCubemap,
                                 bool isPowerOfTwo);
    void ReleaseTempBuffer(RenderTexture* rt);
    // Once a frame: advances the frame counter and destroys textures unused for long.
    void GarbageCollect();
    // Destroys every texture of the pool, taken or free.
    void Cleanup();

    int GetCurrentFrame() const { return m_CurrentFrame; }
    std::size_t GetFreeCount() const { return m_Free.size(); }
    std::size_t GetTakenCount() const { return m_Taken.size(); }

private:
    std::list<std::pair<int, int>> m_Free;  // (frame returned, instance ID), oldest first
    std::set<int> m_Taken;
    int m_CreatedCount = 0;
    int m_CurrentFrame = 0;
};

// The pool; made on first use when start-up has not made it.
RenderBufferManager& GetRenderBufferManager();
