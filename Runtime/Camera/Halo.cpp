/*
 * Draws halos as camera-facing shapes joined into one triangle strip. Halo components hold a
 * handle into HaloManager's list and copy position, colour, size and layer into it when they are
 * added, woken or updated. The manager registers itself once as a render queue callback.
 * RenderQueue then reserves a chunk, has BuildHalos cull, fade and write the halos in camera
 * space, and draws them under an identity view. The shared material is made in Awake, and
 * RenderQueue does nothing while it is missing.
 */
#include "Runtime/Camera/Halo.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const char* const kHaloShaderName = "Internal-Halo.shader";
const std::uint32_t kHaloChannels = 1 | 4 | 8;  // position, colour, first texture coordinate
const int kHideAndDontSave = 13;

// Shared by every level's manager; held by ID so that a destroyed material is made again.
PPtr<Material> gHaloMaterial;

void MakeHaloMaterial()
{
    if (gHaloMaterial.Resolve())
        return;
    Shader* shader = static_cast<Shader*>(
        GetBuiltinResourceManager().GetBuiltinResource(Shader::GetClassIDStatic(), kHaloShaderName, false));
    if (shader)
        gHaloMaterial = Material::CreateMaterial(shader, kHideAndDontSave);
}

// Every byte, alpha included, times f / 256.
ColorRGBA32 Scale(ColorRGBA32 c, int f)
{
    return ColorRGBA32(std::uint8_t(c.r * f / 256), std::uint8_t(c.g * f / 256), std::uint8_t(c.b * f / 256),
                       std::uint8_t(c.a * f / 256));
}

std::vector<HaloEntry>::iterator FindHalo(std::vector<HaloEntry>& halos, int handle)
{
    return std::find_if(halos.begin(), halos.end(), [handle](const HaloEntry& e) { return e.handle == handle; });
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// HaloManager

HaloManager::~HaloManager()
{
    // The render manager would otherwise go on calling a destroyed object.
    if (m_Registered)
        RenderManager::RemoveQueueCallback(*this);
}

template <class TransferFunction>
void HaloManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void HaloManager::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    // Woken again (a level reloads its managers), it must not draw its halos twice per camera.
    if (!m_Registered)
    {
        RenderManager::AddQueueCallback(*this, kRenderQueue);
        m_Registered = true;
    }
    MakeHaloMaterial();
}

int HaloManager::AddHalo()
{
    HaloEntry entry;
    // New entries go to the back with the last handle plus one, so the list stays sorted and its
    // handles are unique. Numbering starts at 1, which lets Halo use 0 for not registered. After
    // 1, 2, 3 with 3 deleted, the next handle is 3 again.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size,
                             std::uint32_t layerMask)
{
    std::vector<HaloEntry>::iterator found = FindHalo(m_Halos, handle);
    if (found == m_Halos.end())
        return;
    found->position = position;
    found->color = color;
    found->size = size;
    found->layerMask = layerMask;
}

void HaloManager::DeleteHalo(int handle)
{
    std::vector<HaloEntry>::iterator found = FindHalo(m_Halos, handle);
    // Erasing moves the later entries, which is why handles are searched for and not used as
    // indices.
    if (found != m_Halos.end())
        m_Halos.erase(found);
}

int HaloManager::BuildHalos(const HaloEntry* halos, int count, const Matrix4x4f& worldToCamera,
                            std::uint32_t cullingMask, bool swapColors, HaloVertex* vertices)
{
    static const float kRing[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    // The same limit as in RenderQueue, so the vertices fit the chunk reserved there.
    count = std::min<int>(count, kMaxDrawnHalos);
    int drawn = 0;
    HaloVertex* out = vertices;
    for (int i = 0; i < count; ++i)
    {
        const HaloEntry& halo = halos[i];
        const Vector3f p = worldToCamera.MultiplyPoint3(halo.position);
        const float s = halo.size;
        // A halo reaching the camera, or on a layer the camera does not draw, is not drawn.
        if (p.z > -s || (halo.layerMask & cullingMask) == 0)
            continue;
        ColorRGBA32 color = halo.color;
        // Between one and two sizes from the camera the halo fades out instead of vanishing at
        // once: size 5 at p.z = -7.5 gives 255 * 0.5 = 127.5, rounded to 128, which halves the
        // colour. At -10 it is untouched. A size of 0 does not reach the division, since a
        // positive p.z was skipped above.
        if (p.z > -2.0f * s)
            color = Scale(color, int(std::floor(255.0f * (-p.z / s - 1.0f) + 0.5f)));
        if (swapColors)
            std::swap(color.r, color.b);

        // The centre is moved a third of the size towards the camera, which makes a shallow cone;
        // at the nearest distance drawn it is still about 0.667 sizes in front of the eye.
        const HaloVertex centre = {Vector3f(p.x, p.y, p.z + 0.333f * s), color, 0.5f, 0.5f};
        HaloVertex ring[9];
        // The offsets double as texture coordinates: -1, 0 and 1 become 0, 0.5 and 1.
        for (int k = 0; k < 8; ++k)
            ring[k] = {Vector3f(p.x + kRing[k][0] * s, p.y + kRing[k][1] * s, p.z), color, 0.5f + 0.5f * kRing[k][0],
                       0.5f + 0.5f * kRing[k][1]};
        ring[8] = ring[0];
        // C, C, then ring points each followed by C, ending on L, C, C: the doubled ends make the
        // joins to the neighbouring halos degenerate.
        *out++ = centre;
        // Every second triangle has C twice and no area, so the eight real ones share a winding
        // within the halo. One halo writes 1 + 18 + 2 = 21 vertices, which kVerticesPerHalo has to
        // match.
        for (int k = 0; k < 9; ++k)
        {
            *out++ = centre;
            *out++ = ring[k];
        }
        *out++ = centre;
        *out++ = centre;
        ++drawn;
    }
    return drawn;
}

void HaloManager::RenderQueue()
{
    Material* material = gHaloMaterial.Resolve();
    Camera* camera = RenderManager::GetCurrentCamera();
    if (m_Halos.empty() || !material || !camera)
        return;
    const int count = std::min<int>(int(m_Halos.size()), kMaxDrawnHalos);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kHaloChannels, std::uint32_t(count * kVerticesPerHalo), 0, DynamicVBO::kDrawTriangleStrip,
                      &vertices, &indices))
        return;
    const int drawn = BuildHalos(m_Halos.data(), count, camera->GetWorldToCameraMatrix(), camera->GetCullingMask(),
                                 gGraphicsCaps.needsColorSwap, static_cast<HaloVertex*>(vertices));
    // Space was reserved for count halos, but only the drawn ones are handed over. The chunk is
    // released even when there are none, so the return has to come after.
    vbo.ReleaseChunk(std::uint32_t(drawn * kVerticesPerHalo), 0);
    if (drawn == 0)
        return;

    // The strip is in camera space already.
    SavedDeviceMatrices saved;
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    // A strip has two triangles fewer than vertices: two halos write 42 vertices and make 40
    // triangles.
    if (const ChannelAssigns* channels = material->SetPassWithShader(0, material->GetShader(), 0))
        vbo.DrawChunk(*channels, std::uint32_t(drawn * kVerticesPerHalo - 2));
}

Material* HaloManager::GetHaloMaterial()
{
    return gHaloMaterial.Resolve();
}

HaloManager* GetHaloManagerPtr()
{
    GameManager* manager = GetManagerPointerFromTable(ManagerTable::kHaloManager);
    // The class ID is checked before the cast, so a table slot holding another class counts as no
    // manager.
    if (manager == nullptr || manager->GetClassID() != HaloManager::kClassID)
        return nullptr;
    return static_cast<HaloManager*>(manager);
}

// ---------------------------------------------------------------------------------------------
// Halo

Halo::Halo(BaseAllocator* allocator) : Behaviour(allocator), m_Color(128, 128, 128, 255), m_Size(5.0f), m_Handle(0)
{
}

Halo* Halo::Create()
{
    Halo* halo = static_cast<Halo*>(PRODUCE(&GetDefaultAllocator(), 0));
    if (!halo)
        return nullptr;
    Object::AllocateAndAssignInstanceID(halo);
    halo->Reset();
    return halo;
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

template <class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Size, "m_Size");
}

void Halo::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    if ((awakeMode & 1) == 0 && m_Handle != 0)
        UpdateHalo();
}

void Halo::AddToManager()
{
    HaloManager* manager = GetHaloManagerPtr();
    if (!manager)
        return;
    // The handle comes first, since UpdateHalo passes it on and the manager ignores handles it
    // does not know.
    m_Handle = manager->AddHalo();
    UpdateHalo();
}

void Halo::RemoveFromManager()
{
    if (HaloManager* manager = GetHaloManagerPtr())
        manager->DeleteHalo(m_Handle);
    // Cleared even when there is no manager, so that a later Awake does not update an entry that
    // is gone or belongs to another halo.
    m_Handle = 0;
}

void Halo::UpdateHalo()
{
    HaloManager* manager = GetHaloManagerPtr();
    const Transform* transform = QueryComponent<Transform>();
    if (!manager || !transform || !GetGameObjectPtr())
        return;
    const std::uint32_t layer = GetGameObject().GetLayer();
    // The values are copied, so a moved object needs another UpdateHalo. Layer 4 gives the mask
    // 16; a layer above 31 gives 0, which BuildHalos culls.
    manager->UpdateHalo(m_Handle, transform->GetPosition(), m_Color, m_Size, layer < 32 ? 1u << layer : 0u);
}

// ---------------------------------------------------------------------------------------------
// HaloLayer

template <class TransferFunction>
void HaloLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_CLASS(HaloManager)
IMPLEMENT_OBJECT_SERIALIZE(HaloManager)
IMPLEMENT_CLASS(Halo)
IMPLEMENT_OBJECT_SERIALIZE(Halo)
IMPLEMENT_CLASS(HaloLayer)
IMPLEMENT_OBJECT_SERIALIZE(HaloLayer)
