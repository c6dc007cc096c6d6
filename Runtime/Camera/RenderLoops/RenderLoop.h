#pragma once
// A camera's render loop: the visible renderers turned into one record per renderer material, an
// opaque list (queues up to 2500) and a transparent one, drawn opaque first, then the skybox, then
// transparent; and the walk over the render-queue callbacks that the loops run between queues.

#include <cstdint>
#include <vector>

#include "Runtime/Camera/DynamicBatcher.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Light;
class Material;
class Renderer;
class Shader;

struct RenderObjectRecord
{
    Material* material;
    std::int32_t queue;  // 32-bit: "Overlay+30000" must not wrap to a negative queue
    int subsetIndex;
    int materialIndex;
    int staticBatchKey;
    float nearSortKey;  // larger = nearer
    Renderer* renderer;
    Shader* shader;
};

enum
{
    kLastOpaqueQueue = 2500,
    kTransparentQueueStart = 2501,
    kQueueRangeEnd = 5000
};

class RenderLoop
{
public:
    explicit RenderLoop(Camera& camera) : m_Camera(camera) {}

    // Copies the camera's matrix, position and projection kind and empties both lists.
    void Prepare(bool skipQueueCallbacks);
    // Fills both lists from the visible renderers.
    void BuildLists(const std::vector<Renderer*>& visible);

    // The queue range of the list being drawn; starts the callback walk over again.
    void SetQueueRange(int start, int end);
    int GetQueueRangeStart() const { return m_QueueStart; }
    // Runs every callback not yet visited in this run with a key at or below the queue.
    void RunQueueCallbacksUpTo(int queue);
    // Runs the remaining callbacks of the queue range.
    void RunRemainingQueueCallbacks();

    Camera& GetCamera() const { return m_Camera; }
    const Matrix4x4f& GetWorldToCamera() const { return m_WorldToCamera; }
    std::vector<RenderObjectRecord>& GetOpaque() { return m_Opaque; }
    std::vector<RenderObjectRecord>& GetTransparent() { return m_Transparent; }
    DynamicBatcher& GetBatcher() { return m_Batcher; }
    // Per record of the list being drawn, its vertex lights; kept between frames for capacity.
    std::vector<std::vector<Light*>>& GetObjectLights() { return m_ObjectLights; }
    // The forward loop's light blocks, one per record; kept between frames for capacity.
    std::vector<ForwardLightsBlock>& GetForwardLightBlocks() { return m_ForwardLightBlocks; }

private:
    Camera& m_Camera;
    Matrix4x4f m_WorldToCamera;
    Vector3f m_CameraPosition;
    bool m_Orthographic = false;
    bool m_SkipQueueCallbacks = false;
    int m_QueueStart = 0;
    int m_QueueEnd = kTransparentQueueStart;
    // Callbacks of this run visited so far (index into the manager's ordered callbacks).
    size_t m_NextCallback = 0;
    std::vector<RenderObjectRecord> m_Opaque;
    std::vector<RenderObjectRecord> m_Transparent;
    DynamicBatcher m_Batcher;
    std::vector<std::vector<Light*>> m_ObjectLights;
    std::vector<ForwardLightsBlock> m_ForwardLightBlocks;
};

// The matrix a renderer draws with; returns its transform type. A non-uniformly scaled mesh
// renderer draws a copy of its mesh with the scale already applied, so its matrix leaves it out.
int GetRendererDrawMatrix(const Renderer& renderer, Matrix4x4f& matrix);

// Builds both lists and draws them with the loop of the rendering path (0 vertex lit, 1 forward).
void DoRenderLoop(Camera& camera, RenderLoop& loop, int renderingPath, const std::vector<Renderer*>& visible,
                  bool skipQueueCallbacks);
