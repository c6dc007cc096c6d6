/*
 * Turns the particles of the emitter on the same game object into one quad each and draws them in
 * a single batch. The quads are computed in view space, so the batch is drawn with an identity
 * view matrix. Visibility and bounds follow the emitter's array and frame info, which the emitter
 * updates before it queues this renderer. Texture frames come from a table built ahead from the
 * tile counts, so a change to those counts has to be followed by a rebuild.
 */
#include "Runtime/Filters/Particles/ParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The field order must match the channels of kParticleChannels, since GetChunk is given only that
// mask and Render casts the raw buffer to this type.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(ParticleVertex) == 36, "particle vertices are 36 bytes");

const std::uint32_t kParticleChannels = 15;  // position, normal, colour, uv0
const float kHalfDiagonal = 0.70710677f;

// The sort keys of SortedBillboard, kept between frames.
std::vector<float> gSortDepths;

// Drops z, and gives zero for a vector without x and y, which collapses the quad instead of
// filling it with NaN.
Vector3f Normalize2D(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? Vector3f(v.x / length, v.y / length, 0.0f) : Vector3f(0, 0, 0);
}

class QuadWriter
{
public:
    QuadWriter(ParticleVertex* out, bool swapColors) : m_Out(out), m_Swap(swapColors) {}

    // Corners run top left, top right, bottom right, bottom left of the texture frame, with v
    // growing upwards. color is a copy, so the red and blue swap does not touch the particle.
    void Quad(const Vector3f& e0, const Vector3f& e1, const Vector3f& e2, const Vector3f& e3, ColorRGBA32 color,
              const Rectf& uv)
    {
        if (m_Swap)
            std::swap(color.r, color.b);
        Write(e0, color, uv.x, uv.y + uv.height);
        Write(e1, color, uv.x + uv.width, uv.y + uv.height);
        Write(e2, color, uv.x + uv.width, uv.y);
        Write(e3, color, uv.x, uv.y);
    }

private:
    // Field by field into the buffer: a vertex assembled on the stack and copied as a block stalls each
    // copy on the stores that built it.
    void Write(const Vector3f& p, ColorRGBA32 color, float u, float v)
    {
        ParticleVertex& vertex = *m_Out++;
        vertex.position = p;
        vertex.normal = Vector3f(0, 0, 1);
        vertex.color = color;
        vertex.u = u;
        vertex.v = v;
    }

    ParticleVertex* m_Out;
    bool m_Swap;
};

// The width the camera sees at its far plane: a field of view of 90 degrees, far 100 and aspect
// 1.5 give 2 * 100 * 1 * 1.5 = 300. An orthographic size is half the view's height, and distance
// plays no part.
float FarPlaneWorldWidth(Camera& camera)
{
    if (camera.GetOrthographic())
        return 2.0f * camera.GetOrthographicSize() * camera.GetAspect();
    const float halfFov = camera.GetFov() * 0.5f * 0.017453292f;
    return 2.0f * camera.GetFar() * std::tan(halfFov) * camera.GetAspect();
}
}  // namespace

template <class TransferFunction>
void UVAnimation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(xTile, "x Tile", TransferMetaFlags(0x800));
    transfer.Transfer(yTile, "y Tile", TransferMetaFlags(0x800));
    transfer.Transfer(cycles, "cycles", TransferMetaFlags(0x800));
}

ParticleRenderer::ParticleRenderer(BaseAllocator* allocator)
    : Renderer(allocator, kRendererParticle),
      m_StretchParticles(kBillboard),
      m_LengthScale(2.0f),
      m_VelocityScale(0.0f),
      m_MaxParticleSize(0.25f),
      m_CameraVelocityScale(0.0f)
{
    m_Visible = false;
}

template <class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", TransferMetaFlags(0x800));
    transfer.Transfer(m_LengthScale, "m_LengthScale", TransferMetaFlags(0x800));
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_UVAnimation, "UV Animation");
}

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_StretchParticles = kBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_CameraVelocityScale = 0.0f;
    m_UVAnimation = UVAnimation();
}

// The frame table is not stored, so it is rebuilt from the loaded tile counts.
void ParticleRenderer::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    UpdateUVFrames();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    if (m_UVAnimation.xTile < 2)
        m_UVAnimation.xTile = 1;
    if (m_UVAnimation.yTile < 2)
        m_UVAnimation.yTile = 1;
    if (!(m_UVAnimation.cycles > 0.0f))
        m_UVAnimation.cycles = 0.0f;
    // A mode outside the range would match no case in Render and leave the chunk's vertices
    // unwritten.
    if (m_StretchParticles < kBillboard || m_StretchParticles > kVerticalBillboard)
        m_StretchParticles = kBillboard;
    for (float* value : {&m_LengthScale, &m_VelocityScale, &m_CameraVelocityScale})
        if (!std::isfinite(*value))
            *value = 0.0f;
}

void ParticleRenderer::SetUVAnimation(int xTile, int yTile, float cycles)
{
    m_UVAnimation.xTile = xTile;
    m_UVAnimation.yTile = yTile;
    m_UVAnimation.cycles = cycles;
    CheckConsistency();
    UpdateUVFrames();
}

void ParticleRenderer::UpdateUVFrames()
{
    UVAnimation& uv = m_UVAnimation;
    if (uv.xTile <= 0)
        uv.xTile = 1;
    if (uv.yTile <= 0)
        uv.yTile = 1;
    // Multiplied in 64 bits, because two large counts would overflow an int.
    if (std::int64_t(uv.xTile) * uv.yTile > kMaxUVFrames)
    {
        ErrorStringObject("The particle renderer's texture grid of " + std::to_string(uv.xTile) + " x " +
                              std::to_string(uv.yTile) + " frames has more than " + std::to_string(int(kMaxUVFrames)) +
                              " frames; it is cut to that many.",
                          GetInstanceID());
        // Columns are kept up to the limit and rows get what is left; the integer division keeps
        // the product within it.
        uv.xTile = std::min(uv.xTile, int(kMaxUVFrames));
        uv.yTile = std::max(1, int(kMaxUVFrames) / uv.xTile);
    }
    int count = uv.xTile * uv.yTile;
    m_UVFrames.clear();
    // A single frame is the whole texture, which Render uses whenever the table is empty.
    if (count == 1)
        count = 0;
    m_UVFrames.reserve(size_t(count));
    const float width = 1.0f / float(uv.xTile), height = 1.0f / float(uv.yTile);
    // Frames run left to right from the top row, where v is highest. In a 4 x 2 grid, frame 5 is
    // row 1, column 1: x 0.25, y 1 - 0.5 - 0.5 = 0, 0.25 wide and 0.5 high.
    for (int i = 0; i < count; ++i)
    {
        const int row = i / uv.xTile;
        const int column = i - row * uv.xTile;
        m_UVFrames.push_back(Rectf(float(column) / float(uv.xTile), 1.0f - height - float(row) / float(uv.yTile), width, height));
    }
}

ParticleEmitter* ParticleRenderer::GetEmitter() const
{
    return QueryComponent<ParticleEmitter>();
}

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = GetEmitter())
        // Set directly: this runs inside the pending pass, which the base update below completes.
        m_Visible = !emitter->GetParticles().empty();
    Super::UpdateRenderer();
}

// Fills box in the space the particles are kept in and names that space through worldSpace; false
// means that there is no emitter.
bool ParticleRenderer::GetParticleBox(AABB& box, bool& worldSpace)
{
    ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr)
        return false;
    const ParticleFrameInfo& info = emitter->GetFrameInfo();
    worldSpace = emitter->GetUseWorldSpace();
    MinMaxAABB b = info.bounds;
    // These quads reach back from the particle against its velocity, so the far end of each tail
    // is taken into the box too.
    if (m_StretchParticles == kStretched)
        for (const Particle& p : emitter->GetParticles())
        {
            const float speedSquared = SqrMagnitude(p.velocity);
            if (speedSquared > 1e-5f)
                b.Encapsulate(p.position - p.velocity * (m_VelocityScale + m_LengthScale * p.size / std::sqrt(speedSquared)));
        }
    if (!(b.m_Min.x <= b.m_Max.x))
    {
        box = AABB::zero;
        return true;
    }
    // A square's corner is size * 0.7071 from its centre, so a size of 2 needs 1.414 on each side,
    // however it is turned.
    const float margin = info.maxParticleSize * kHalfDiagonal;
    b.m_Min -= Vector3f(margin, margin, margin);
    b.m_Max += Vector3f(margin, margin, margin);
    box = b.ToAABB();
    return true;
}

void ParticleRenderer::GetWorldAABB(AABB& result)
{
    AABB box;
    bool worldSpace = true;
    if (!GetParticleBox(box, worldSpace))
    {
        result = AABB::zero;
        return;
    }
    Transform* transform = QueryComponent<Transform>();
    if (worldSpace || transform == nullptr)
        result = box;
    else
        RotateAABB(box, transform->GetRotation(), transform->GetPosition(), result);
}

AABB ParticleRenderer::GetLocalAABB()
{
    AABB box;
    bool worldSpace = true;
    if (!GetParticleBox(box, worldSpace))
        return AABB::zero;
    Transform* transform = QueryComponent<Transform>();
    if (!worldSpace || transform == nullptr)
        return box;
    AABB local;
    InverseRotateAABB(box, transform->GetRotation(), transform->GetPosition(), local);
    return local;
}

void ParticleRenderer::Render(int, const ChannelAssigns& channels)
{
    ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr || emitter->GetParticles().empty())
        return;
    Camera* camera = RenderManager::GetCurrentCamera();
    if (camera == nullptr)
        return;
    std::vector<Particle>& particles = emitter->GetParticles();
    const size_t count = particles.size();
    GfxDevice& device = GetGfxDevice();
    Transform* transform = QueryComponent<Transform>();
    const ParticleRenderMode mode = ParticleRenderMode(m_StretchParticles);

    // The axes of the two flat modes. Horizontal quads lie along x and z; vertical ones stand
    // along y and turn about it with the camera. A camera looking straight up or down gives no
    // side direction, and vertical quads then have no width.
    Vector3f up(0, 0, 1), right(1, 0, 0);
    if (mode == kVerticalBillboard)
    {
        up = Vector3f(0, 1, 0);
        const Transform* cameraTransform = camera->QueryComponent<Transform>();
        const Vector3f forward = cameraTransform ? RotateVectorByQuaternion(cameraTransform->GetRotation(), Vector3f(0, 0, 1))
                                                 : Vector3f(0, 0, 1);
        const Vector3f side = Cross(up, forward);
        const float length = Magnitude(side);
        right = length > 1e-5f ? side / length : Vector3f(0, 0, 0);
    }

    const Matrix4x4f view(device.GetViewMatrix());
    Matrix4x4f m = view;
    Vector3f cameraVelocity = camera->GetVelocity();
    // Local particles need the emitter's transform in the matrix, and the camera velocity in their
    // own axes, because the stretched modes subtract it from the particle's velocity.
    if (!emitter->GetUseWorldSpace() && transform)
    {
        m = MultiplyMatrices4x4(view, transform->GetLocalToWorldMatrixNoScale());
        cameraVelocity = transform->InverseTransformDirection(cameraVelocity);
    }

    // drawnSize caps a quad at m_MaxParticleSize times the view width at its depth. View z is
    // negative in front of the camera, hence the minus sign: with a far width of 300, far 100 and
    // a share of 0.25, k1 is -0.75, and at z = -10 the cap is 7.5, a quarter of the 30 units seen
    // there. An orthographic view is equally wide at every depth, so k2 alone sets its cap.
    const float farWidth = FarPlaneWorldWidth(*camera);
    float k1 = 0.0f, k2 = 0.0f;
    if (camera->GetOrthographic())
        k2 = farWidth * m_MaxParticleSize;
    else
        k1 = -(farWidth * m_MaxParticleSize) / camera->GetFar();
    auto drawnSize = [k1, k2](float z, float size) {
        const float limit = z * k1 + k2;
        return limit < size ? limit : size;
    };

    if (mode == kSortedBillboard && count > 1)
    {
        if (gSortDepths.size() < count)
            gSortDepths.assign(count, 0.0f);
        // View depth without the translation, which is the same for all particles and cannot
        // change their order.
        for (size_t i = 0; i < count; ++i)
        {
            const Vector3f& p = particles[i].position;
            gSortDepths[i] = m[2] * p.x + m[6] * p.y + m[10] * p.z;
        }
        // Sorts the emitter's own array from far to near. After a swap it steps back one place, in
        // case the particle has to move further: -5, -2, -9 becomes -5, -9, -2 and then -9, -5,
        // -2. The array keeps this order, so the next frame needs few swaps if little has moved.
        size_t i = 0;
        while (i + 1 < count)
        {
            if (gSortDepths[i] > gSortDepths[i + 1])
            {
                std::swap(gSortDepths[i], gSortDepths[i + 1]);
                std::swap(particles[i], particles[i + 1]);
                i = i > 0 ? i - 1 : i + 1;
            }
            else
                ++i;
        }
    }

    const std::uint32_t frameCount = std::uint32_t(m_UVFrames.size());
    const float frames = float(frameCount) * m_UVAnimation.cycles;
    const std::uint32_t framesInt = SaturateToUnsigned(std::min(frames, 2147483647.0f));
    // Slightly less than frames, so that a particle at exactly its start energy does not count one
    // frame too many.
    const float framesScaled = frames / 1.001f;
    const Rectf wholeTexture(0.0f, 0.0f, 1.0f, 1.0f);

    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kParticleChannels, std::uint32_t(4 * count), 0, DynamicVBO::kDrawQuads, &vertices, &indices))
        return;
    QuadWriter writer(static_cast<ParticleVertex*>(vertices), gGraphicsCaps.needsColorSwap);
    for (const Particle& p : particles)
    {
        const Rectf* uv = &wholeTexture;
        if (frameCount > 0)
        {
            // Energy runs down, so counting back from the end plays the frames forwards. With 4
            // frames and 1 cycle, framesScaled is 3.996: full energy gives u = 3 and frame 4 - 3 -
            // 1 = 0, half gives 1 and frame 2, almost none gives 0 and frame 3. If u reaches 4,
            // the unsigned subtraction wraps and the remainder still yields an index inside the
            // table.
            const std::uint32_t u = SaturateToUnsigned(framesScaled * p.energy / p.startEnergy);
            uv = &m_UVFrames[(framesInt - u - 1u) % frameCount];
        }
        switch (mode)
        {
            case kBillboard:
            case kSortedBillboard:
            {
                const Vector3f c = m.MultiplyPoint3(p.position);
                const float h = drawnSize(c.z, p.size) * 0.5f;
                float dx[4] = {-h, h, h, -h}, dy[4] = {h, h, -h, -h};
                // Positive angles turn clockwise on screen: at 90 degrees the corner (-h, h) goes
                // to (h, h).
                if (p.rotation != 0.0f)
                {
                    const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
                    for (int k = 0; k < 4; ++k)
                    {
                        const float x = dx[k] * cs + dy[k] * sn, y = -dx[k] * sn + dy[k] * cs;
                        dx[k] = x;
                        dy[k] = y;
                    }
                }
                writer.Quad(c + Vector3f(dx[0], dy[0], 0), c + Vector3f(dx[1], dy[1], 0), c + Vector3f(dx[2], dy[2], 0),
                            c + Vector3f(dx[3], dy[3], 0), p.color, *uv);
                break;
            }
            case kStretchedForward:
            case kStretched:
            {
                const Vector3f v = p.velocity - cameraVelocity * m_CameraVelocityScale;
                const float speedSquared = SqrMagnitude(v);
                // v * k is m_VelocityScale * speed + m_LengthScale * size long. At speed 4, size
                // 0.5, length scale 2 and velocity scale 0, k is 2 * 0.5 / 4 = 0.25 and the
                // stretch is 1 unit. Near zero speed there is no stretch, which also avoids the
                // division.
                const float k = speedSquared > 1e-5f ? m_VelocityScale + m_LengthScale * p.size / std::sqrt(speedSquared) : 0.0f;
                const Vector3f c = m.MultiplyPoint3(p.position);
                if (mode == kStretchedForward)
                {
                    const Vector3f t = m.MultiplyPoint3(p.position + v * k);
                    const float s = drawnSize(t.z, p.size);
                    float dx = t.x - c.x, dy = t.y - c.y;
                    const float lengthSquared = dx * dx + dy * dy;
                    // Motion along the line of sight has no direction on screen, so the x axis
                    // stands in for it.
                    if (lengthSquared > 1e-5f)
                    {
                        const float length = std::sqrt(lengthSquared);
                        dx /= length;
                        dy /= length;
                    }
                    else
                    {
                        dx = 1.0f;
                        dy = 0.0f;
                    }
                    const Vector3f n(-dy * s * 0.5f, dx * s * 0.5f, 0.0f);
                    writer.Quad(c + n, t + n, t - n, c - n, p.color, *uv);
                }
                else
                {
                    const Vector3f t = m.MultiplyPoint3(p.position - v * k);
                    const float s = drawnSize(t.z, p.size);
                    // The eye is at the origin of view space, so this product is at right angles
                    // to both the line of sight and the tail, which turns the quad's width towards
                    // the camera.
                    const Vector3f q = Normalize2D(Cross(c, c - t)) * (s * 0.5f);
                    writer.Quad(c + q, t + q, t - q, c - q, p.color, *uv);
                }
                break;
            }
            case kHorizontalBillboard:
            case kVerticalBillboard:
            {
                const Vector3f centre = m.MultiplyPoint3(p.position);
                // Corners are placed along right and up in the particles' space and only then
                // moved to view space, so the quad stays in that plane when the camera tilts.
                Vector3f e[4];
                if (p.rotation == 0.0f)
                {
                    const float d = drawnSize(centre.z - kHalfDiagonal * p.size, p.size) * 0.5f;
                    e[0] = p.position - right * d + up * d;
                    e[1] = p.position + right * d + up * d;
                    e[2] = p.position + right * d - up * d;
                    e[3] = p.position - right * d - up * d;
                }
                else
                {
                    const float d = drawnSize(centre.z, p.size) * 0.5f;
                    const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
                    const Vector3f a = (right * cs + up * sn) * d, b = (up * cs - right * sn) * d;
                    e[0] = p.position + a;
                    e[1] = p.position + b;
                    e[2] = p.position - a;
                    e[3] = p.position - b;
                }
                writer.Quad(m.MultiplyPoint3(e[0]), m.MultiplyPoint3(e[1]), m.MultiplyPoint3(e[2]), m.MultiplyPoint3(e[3]),
                            p.color, *uv);
                break;
            }
        }
    }
    vbo.ReleaseChunk(std::uint32_t(4 * count), 0);

    // The vertices are already in view space, and the view matrix would otherwise be applied a
    // second time. It is put back for whatever is drawn next.
    const Matrix4x4f saved = view;
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    vbo.DrawChunk(channels, std::uint32_t(2 * count));
    device.SetViewMatrix(saved.GetPtr());
}

IMPLEMENT_CLASS(ParticleRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)
