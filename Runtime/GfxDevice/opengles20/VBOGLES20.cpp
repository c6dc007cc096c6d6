/*
 * Keeps vertices and indices both in CPU memory and in GL buffers, and draws them through OpenGL
 * ES 2.0 attribute arrays. An update copies the caller's data, uploads it and drops the
 * vertex-array objects built on the old layout; a draw then finds or builds such an object, or
 * sets the attributes up on the default one. Chunks of dynamic geometry use no GL buffer and are
 * read straight from client memory. Both paths share one file-wide record of the enabled arrays,
 * which has to describe the bound vertex-array object whenever SetEnabledVertexAttributes runs.
 */
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Targets whose attribute arrays are enabled (bit = ChannelAssigns target).
uint32_t s_EnabledTargets = 0;

// The targets that have an attribute: bits 1 to 3 and 5 to 12, which is 0x1FEE. Other bits of a
// target map are masked off before any GL call.
const uint32_t kAttributeTargets = (1u << kVertexCompVertex) | (1u << kVertexCompColor) | (1u << kVertexCompNormal) |
                                   (0xFFu << kVertexCompTexCoord0);

struct ChannelFormat
{
    GLint components;
    GLenum type;
    GLboolean normalized;
};

// Tells how GL reads one value of a source channel. Colours are four bytes scaled to 0..1, so 255
// arrives in the shader as 1.0; channels without a case of their own are three floats.
ChannelFormat GetChannelFormat(int channel)
{
    switch (channel)
    {
    case kShaderChannelColor:
        return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case kShaderChannelTexCoord0:
    case kShaderChannelTexCoord1:
        return {2, GL_FLOAT, GL_FALSE};
    case kShaderChannelTangent:
        return {4, GL_FLOAT, GL_FALSE};
    default:
        return {3, GL_FLOAT, GL_FALSE};
    }
}

// A stride of zero stands for tightly packed data and becomes the channel's own byte size.
int GetStride(const uint16_t strides[], int channel)
{
    return strides[channel] ? strides[channel] : GetChannelByteSize(channel);
}

void RecordDraw(GfxDeviceGLES20& device, uint32_t triangles, uint32_t vertices, int64_t ticks, int primitives)
{
    device.GetFrameStats().AddDrawCall(int(triangles), int(vertices), ticks, primitives);
}
}  // namespace

// Returns -1 for a target without an attribute, which callers must test before the cast to GLuint.
// Unit 2, for example, is target 7 and gives 3 + (7 - 5) = 5.
int GetVertexAttributeForTarget(int target)
{
    switch (target)
    {
    case kVertexCompVertex:
        return 0;
    case kVertexCompColor:
        return 1;
    case kVertexCompNormal:
        return 2;
    default:
        if (target >= kVertexCompTexCoord0 && target < kVertexCompTexCoord0 + 8)
            return 3 + (target - kVertexCompTexCoord0);
        return -1;
    }
}

// Draw saves this mask before it switches to a vertex-array object and puts it back afterwards.
uint32_t GetEnabledVertexAttributes()
{
    return s_EnabledTargets;
}

// Correct only while the bound object really has no array enabled: with a wrong record,
// SetEnabledVertexAttributes would leave out the disabling calls that are needed.
void SetEnabledVertexAttributesUnknownAsNone()
{
    s_EnabledTargets = 0;
}

void SetEnabledVertexAttributes(GfxDeviceGLES20& device, uint32_t targetMask)
{
    targetMask &= kAttributeTargets;
    // Only differing bits lead to GL calls. With position and colour enabled (binary 0110) and
    // position and normal wanted (1010), the difference is 1100: colour is disabled, normal
    // enabled and position left alone.
    const uint32_t changed = targetMask ^ s_EnabledTargets;
    if (!changed)
        return;
    GLFunctions& gl = device.GL();
    for (int target = 0; target < kVertexCompCount; ++target)
    {
        const uint32_t bit = 1u << target;
        if (!(changed & bit))
            continue;
        const int attribute = GetVertexAttributeForTarget(target);
        // Attributes past the context's limit get no GL call, although the record below keeps
        // their bits; BindVertexAttributes applies the same limit.
        if (attribute < 0 || attribute >= gGraphicsCaps.maxVertexAttributes)
            continue;
        if (targetMask & bit)
            gl.EnableVertexAttribArray(GLuint(attribute));
        else
            gl.DisableVertexAttribArray(GLuint(attribute));
        device.GetFrameStats().AddChange(kStatVertexArrayChanges);
    }
    s_EnabledTargets = targetMask;
}

// Works in three steps: drop targets whose source channel is missing, add the texgen units, then
// enable and point what remains. GL ties each pointer to the array buffer bound at that moment, so
// the caller binds the buffer first, or binds 0 when channelData holds client addresses.
void BindVertexAttributes(GfxDeviceGLES20& device, const ChannelAssigns& channels, void* const channelData[],
                          const uint16_t strides[], uint32_t missingChannels)
{
    GLFunctions& gl = device.GL();
    // This is a working copy of the map: a target left in without data behind it would make GL
    // fetch from a null pointer or a wrong offset.
    uint32_t targets = channels.GetTargetMap() & kAttributeTargets;
    for (int target = 0; target < kVertexCompCount; ++target)
    {
        if (!(targets & (1u << target)))
            continue;
        const int source = channels.GetSourceForTarget(VertexComponent(target));
        if (source < 0 || source >= kVertexChannelCount || (missingChannels & (1u << source)))
            targets &= ~(1u << target);
    }

    // Texgen units read positions or normals in place of their texture coordinates.
    const int texGenSources = channels.GetTexGenSourceFlags();
    // Bit n stands for texture unit n. A mask stays zero unless the pass lists the source, the
    // device asks for it and the stream has the channel.
    uint32_t positionUnits = 0, normalUnits = 0;
    if ((texGenSources & kTexGenSourcePositions) && device.IsPositionRequiredForTexGen() &&
        !(missingChannels & (1u << kShaderChannelVertex)))
        positionUnits = device.GetState().positionTexGen;
    if ((texGenSources & kTexGenSourceNormals) && device.IsNormalRequiredForTexGen() &&
        !(missingChannels & (1u << kShaderChannelNormal)))
        normalUnits = device.GetState().normalTexGen;
    // Only eight units have a vertex attribute, whatever the number of texture units.
    const int units = std::min(gGraphicsCaps.maxTexUnits, 8);
    for (int unit = 0; unit < units; ++unit)
        if ((positionUnits | normalUnits) & (1u << unit))
            targets |= 1u << (kVertexCompTexCoord0 + unit);

    // This comes after the texgen units were added, since they may need arrays that the pass's own
    // target map does not contain.
    SetEnabledVertexAttributes(device, targets);
    for (int target = 0; target < kVertexCompCount; ++target)
    {
        if (!(targets & (1u << target)))
            continue;
        const int attribute = GetVertexAttributeForTarget(target);
        if (attribute < 0 || attribute >= gGraphicsCaps.maxVertexAttributes)
            continue;
        // Negative for position, colour and normal, hence the tests for unit >= 0 before each
        // shift. When a unit is in both masks, positions win.
        const int unit = target - kVertexCompTexCoord0;
        int source;
        GLint components;
        if (unit >= 0 && (positionUnits & (1u << unit)))
        {
            source = kShaderChannelVertex;
            components = 3;
        }
        else if (unit >= 0 && (normalUnits & (1u << unit)))
        {
            source = kShaderChannelNormal;
            components = 3;
        }
        else
        {
            // The first loop removed targets with an invalid source, so this one is a valid index
            // into strides and channelData.
            source = channels.GetSourceForTarget(VertexComponent(target));
            components = GetChannelFormat(source).components;
        }
        const ChannelFormat format = GetChannelFormat(source);
        gl.VertexAttribPointer(GLuint(attribute), components, format.type, format.normalized,
                               GetStride(strides, source), channelData[source]);
    }
}

// Disables the arrays without consulting the record, so it also works when the record no longer
// matches GL. The vertex-array object is unbound first because the calls change whichever object
// is bound.
void UnbindVertexAttributes(GfxDeviceGLES20& device)
{
    GLFunctions& gl = device.GL();
    if (gGraphicsCaps.hasVertexArrayObjectES2 && gl.BindVertexArrayOES)
        device.BindVertexArray(0);
    gl.DisableVertexAttribArray(0);
    gl.DisableVertexAttribArray(2);
    gl.DisableVertexAttribArray(1);
    for (int unit = 0; unit < gGraphicsCaps.maxTexUnits && 3 + unit < gGraphicsCaps.maxVertexAttributes; ++unit)
        gl.DisableVertexAttribArray(GLuint(3 + unit));
    s_EnabledTargets = 0;
}

// ---------------------------------------------------------------------------------------------------------
// GLES2VBO

GLES2VBO::GLES2VBO(GfxDeviceGLES20& device)
    : m_Device(device), m_VertexBuffers{0, 0, 0}, m_CurrentBuffer(0), m_IndexBuffer(0), m_Hint(GL_STATIC_DRAW),
      m_VertexDataSize(0), m_UploadedSize(0), m_ChannelMask(0), m_Stride(0), m_BytesPerIndex(2), m_IndexCount(0),
      m_UseVertexArrayObjects(true), m_MappedForReading(false)
{
}

// The buffers are deleted through the device, which therefore has to outlive this object.
GLES2VBO::~GLES2VBO()
{
    ReleaseGpuBuffers();
}

// Dynamic buffers have three copies, through which MapVertexStream rotates. The names are
// generated together, so the usage should stay the same while they exist.
int GLES2VBO::GetVertexBufferCount() const
{
    return m_Usage == kDynamic ? 3 : 1;
}

// Needed whenever something the objects have recorded changes, such as offsets, stride or the
// index buffer. The next draw that can use an object builds it anew.
void GLES2VBO::ForgetVertexArrayObjects()
{
    // Deleting the bound object binds 0 in GL: the device's record of the binding must follow.
    if (m_VertexArrayObjects.GetCount() > 0)
        m_Device.BindVertexArray(0);
    m_VertexArrayObjects.Delete(GetGLES20Functions());
}

// Gives every copy the same vertices, so a draw is right whichever one is current. For a dynamic
// stream of 1000 bytes the statistics count three uploads and 3000 bytes.
void GLES2VBO::UploadVertexBuffers(bool forceRespecify)
{
    GLFunctions& gl = m_Device.GL();
    const int count = GetVertexBufferCount();
    bool created = false;
    if (!m_VertexBuffers[0])
    {
        gl.GenBuffers(count, m_VertexBuffers);
        created = true;
    }
    // BufferSubData can only fill storage that already exists, so new names or a changed size need
    // BufferData.
    const bool respecify = created || forceRespecify || m_UploadedSize != m_VertexDataSize;
    for (int i = 0; i < count; ++i)
    {
        gl.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
        if (respecify)
            gl.BufferData(GL_ARRAY_BUFFER, m_VertexDataSize, m_KeptCopy.data(), m_Hint);
        else
            gl.BufferSubData(GL_ARRAY_BUFFER, 0, m_VertexDataSize, m_KeptCopy.data());
        m_Device.GetFrameStats().AddChange(kStatBufferUploads);
        m_Device.GetFrameStats().AddChange(kStatBufferUploadBytes, m_VertexDataSize);
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    m_UploadedSize = m_VertexDataSize;
}

// Packs the caller's channels into one interleaved copy and uploads that; the caller's arrays are
// not needed afterwards. The mask, stride and stream description are renewed together because
// draws combine all three.
void GLES2VBO::UpdateVertexData(const VertexBufferData& buffer)
{
    m_Hint = m_Usage == kDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    m_VertexDataSize = GetVertexStreamsSize(buffer);
    // The copy ends in 32 zero bytes that are not uploaded. It is therefore never empty after an
    // update, even with no vertices, and RecreateGpuBuffers takes that as the sign that there is
    // something to upload.
    m_KeptCopy.assign(size_t(m_VertexDataSize) + 32, 0);
    m_Stride = CopyVertexStreams(buffer, m_KeptCopy.data());

    m_ChannelMask = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
        if (buffer.channelData[channel])
            m_ChannelMask |= 1u << channel;
    m_Stream = VertexBufferData();
    // A null base turns the channel pointers into offsets from zero, the form VertexAttribPointer
    // expects while a buffer is bound.
    DescribeInterleavedStream(m_ChannelMask, m_Stride, nullptr, m_Stream);
    m_Stream.vertexCount = buffer.vertexCount;

    UploadVertexBuffers(false);
    m_CurrentBuffer = 0;
    // Existing objects still hold the offsets and stride of the previous layout.
    ForgetVertexArrayObjects();
}

void GLES2VBO::UploadIndexBuffer()
{
    GLFunctions& gl = m_Device.GL();
    if (!m_IndexBuffer)
        gl.GenBuffers(1, &m_IndexBuffer);
    // The index buffer binding belongs to the bound vertex-array object: never change a buffer's object.
    if (gGraphicsCaps.hasVertexArrayObjectES2)
        m_Device.BindVertexArray(0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    // Exactly the index data: nothing is read past the caller's indices.
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_Indices.size()), m_Indices.empty() ? nullptr : m_Indices.data(),
                  GL_STATIC_DRAW);
    // If it stayed bound, GL would take a later client-memory index pointer as an offset into this
    // buffer.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_Device.GetFrameStats().AddChange(kStatBufferUploads);
    m_Device.GetFrameStats().AddChange(kStatBufferUploadBytes, int(m_Indices.size()));
}

void GLES2VBO::UpdateIndexData(const VertexBufferData& buffer)
{
    // A size other than 4 is treated as 16-bit indices.
    m_BytesPerIndex = buffer.bytesPerIndex == 4 ? 4 : 2;
    // Null indices or a negative count give an empty list, on which DrawVBO returns early.
    m_IndexCount = buffer.indices ? std::max(buffer.indexCount, 0) : 0;
    const uint8_t* indices = static_cast<const uint8_t*>(buffer.indices);
    m_Indices.assign(indices, indices + size_t(m_IndexCount) * m_BytesPerIndex);
    UploadIndexBuffer();
    ForgetVertexArrayObjects();
}

// The pointers handed out lead into this object's own vectors and are valid only until the next
// update reassigns them. Starting from m_Stream carries the vertex count over.
void GLES2VBO::DescribeKeptCopy(VertexBufferData& outData) const
{
    outData = m_Stream;
    DescribeInterleavedStream(m_ChannelMask, m_Stride, const_cast<uint8_t*>(m_KeptCopy.data()), outData);
    outData.indices = const_cast<uint8_t*>(m_Indices.data());
    outData.bytesPerIndex = m_BytesPerIndex;
    outData.indexCount = m_IndexCount;
}

bool GLES2VBO::MapVertexStream(VertexBufferData& outData)
{
    // The caller writes into the kept copy, which stays the source for re-creating the buffer after a context
    // loss; unmapping hands it to GL (through a mapped buffer when the context can map).
    if (gGraphicsCaps.hasMapBuffer && GetVertexBufferCount() > 1)
    {
        // Moves through the copies 0, 1, 2, 0, so the new vertices go to a buffer other than the
        // one the latest draws may still be reading.
        const int next = (m_CurrentBuffer + 1) % GetVertexBufferCount();
        if (next != m_CurrentBuffer)
        {
            m_CurrentBuffer = next;
            // An object records the buffer it was built with, but its key names only channels, so
            // it would keep drawing from the old copy. The flag is not set again for the life of
            // this object.
            m_UseVertexArrayObjects = false;
        }
    }
    DescribeKeptCopy(outData);
    m_IsStreamMapped = true;
    m_MappedForReading = false;
    return true;
}

// Sends the kept copy to the current buffer only; the index buffer is left alone. The buffer keeps
// its name, so vertex-array objects that point at it remain usable.
void GLES2VBO::UnmapVertexStream()
{
    m_IsStreamMapped = false;
    // After a mapping for reading there is nothing to upload.
    if (m_MappedForReading)
    {
        m_MappedForReading = false;
        return;
    }
    const GLuint buffer = m_VertexBuffers[m_CurrentBuffer];
    if (!buffer)
        return;
    GLFunctions& gl = m_Device.GL();
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    bool uploaded = false;
    if (gGraphicsCaps.hasMapBuffer)
    {
        // Null data gives the buffer fresh storage, so mapping it need not wait for draws that
        // still use the old contents.
        gl.BufferData(GL_ARRAY_BUFFER, m_VertexDataSize, nullptr, m_Hint);
        void* mapped = m_VertexDataSize > 0 ? gl.MapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
        if (mapped)
        {
            std::memcpy(mapped, m_KeptCopy.data(), size_t(m_VertexDataSize));
            // GL returns false here when the mapped contents were lost; the plain upload below
            // then sends them again.
            uploaded = gl.UnmapBufferOES(GL_ARRAY_BUFFER) == GL_TRUE;
        }
    }
    if (!uploaded)
        gl.BufferData(GL_ARRAY_BUFFER, m_VertexDataSize, m_KeptCopy.data(), m_Hint);
    m_UploadedSize = m_VertexDataSize;
    m_Device.GetFrameStats().AddChange(kStatBufferUploads);
    m_Device.GetFrameStats().AddChange(kStatBufferUploadBytes, m_VertexDataSize);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

// Hands out the same memory as MapVertexStream, but the flag makes UnmapVertexStream skip the
// upload. Anything written here would not reach GL at that point.
bool GLES2VBO::MapVertexStreamForReading(VertexBufferData& outData)
{
    DescribeKeptCopy(outData);
    m_IsStreamMapped = true;
    m_MappedForReading = true;
    return true;
}

// The channel pointers are offsets from zero and must not be dereferenced;
// MapVertexStreamForReading gives readable addresses.
bool GLES2VBO::GetVertexBufferData(VertexBufferData& outData) const
{
    outData = m_Stream;
    return true;
}

// Rebuilds everything from the CPU copies after a context loss. The old names are zeroed and not
// deleted, because the new context may already use the same numbers for other objects.
void GLES2VBO::RecreateGpuBuffers()
{
    // The old names belong to a context that is gone.
    m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    m_IndexBuffer = 0;
    m_VertexArrayObjects.Forget();
    m_CurrentBuffer = 0;
    if (!m_KeptCopy.empty())
        UploadVertexBuffers(true);
    if (!m_Indices.empty())
        UploadIndexBuffer();
}

// Frees the GL side only. The vertex and index copies stay, so RecreateGpuBuffers can bring the
// buffers back.
void GLES2VBO::ReleaseGpuBuffers()
{
    GLFunctions& gl = m_Device.GL();
    ForgetVertexArrayObjects();
    const int count = GetVertexBufferCount();
    for (int i = 0; i < 3; ++i)
    {
        if (m_VertexBuffers[i] && i < count)
            gl.DeleteBuffers(1, &m_VertexBuffers[i]);
        m_VertexBuffers[i] = 0;
    }
    if (m_IndexBuffer)
        gl.DeleteBuffers(1, &m_IndexBuffer);
    m_IndexBuffer = 0;
    // The function table may have no entries loaded, in which case there are no bindings to clear.
    if (gl.BindBuffer)
    {
        if (gGraphicsCaps.hasVertexArrayObjectES2)
            m_Device.BindVertexArray(0);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

// Also true before the first upload, and after a release until the buffers are created again.
bool GLES2VBO::IsVertexBufferLost() const
{
    return m_VertexBuffers[m_CurrentBuffer] == 0;
}

// Counts a dynamic stream once, not once per copy: 3200 vertex bytes and 300 indices of 16 bits
// give 3800.
int GLES2VBO::GetVertexDataSize() const
{
    return int(m_Indices.size()) + m_VertexDataSize;
}

void GLES2VBO::DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, bool isStrip,
                       uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount, uint32_t missingChannels)
{
    if (!m_IndexBuffer || m_IndexCount == 0)
        return;
    // The range is given in bytes: with 600 bytes of 16-bit indices, a draw starting at byte 300
    // has room for 150 of them.
    if (!IsIndexRangeInside(firstIndexByte, indexCount, m_BytesPerIndex, m_Indices.size()))
        return;
    // With an index buffer bound, GL reads this pointer as a byte offset into it.
    Draw(channels, reinterpret_cast<const void*>(uintptr_t(firstIndexByte)), true, indexCount, isStrip,
         triangleCount, vertexCount, missingChannels);
}

// Draws this buffer's vertices with indices from the caller's memory. They are read as 16-bit
// values whatever the size of the buffer's own indices.
void GLES2VBO::DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                                 bool isStrip, uint32_t triangleCount, uint32_t firstVertex, uint32_t endVertex,
                                 uint32_t vertexCount, uint32_t missingChannels)
{
    if (!indices || indexCount == 0)
        return;
    Draw(channels, indices, false, indexCount, isStrip, triangleCount, vertexCount, missingChannels);
}

void GLES2VBO::Draw(const ChannelAssigns& channels, const void* indices, bool ownIndices, uint32_t indexCount,
                    bool isStrip, uint32_t triangleCount, uint32_t vertexCount, uint32_t missingChannels)
{
    const GLuint vertexBuffer = m_VertexBuffers[m_CurrentBuffer];
    if (!vertexBuffer)
        return;
    GLFunctions& gl = m_Device.GL();

    // Client-memory indices cannot be used while a vertex-array object is bound (OpenGL ES 3 contexts refuse
    // them), so only draws with the buffer's own indices use one.
    const bool useVAO = ownIndices && gGraphicsCaps.hasVertexArrayObjectES2 && m_UseVertexArrayObjects &&
                        !m_Device.IsPositionRequiredForTexGen() && !m_Device.IsNormalRequiredForTexGen() &&
                        channels.IsDirectlyWired();
    bool setUp = true;
    const uint32_t maskBefore = GetEnabledVertexAttributes();
    GLuint vertexArray = 0;
    if (useVAO)
    {
        // The key holds source channels but not the targets they feed, which is why only directly
        // wired passes may use an object. Channels the stream lacks need no place in it, as a
        // vertex update drops the objects.
        const uint32_t key = channels.GetSourceMap() & ~missingChannels;
        vertexArray = m_VertexArrayObjects.Find(key);
        setUp = vertexArray == 0;
        // If this yields 0, the draw goes on with the default object, and setUp is still true for
        // it.
        if (setUp)
            vertexArray = m_VertexArrayObjects.Create(gl, key);
    }
    if (vertexArray)
    {
        m_Device.BindVertexArray(vertexArray);
        if (setUp)
            SetEnabledVertexAttributesUnknownAsNone();  // a new object has every attribute disabled
        m_Device.GetFrameStats().AddChange(kStatVertexArrayChanges);
    }
    else if (gGraphicsCaps.hasVertexArrayObjectES2)
    {
        m_Device.BindVertexArray(0);
    }

    // Colours count as present only if the pass maps the colour channel to the colour target and
    // the stream has it. This is device state outside the vertex-array object, so it is set on
    // every draw, even when the object is reused.
    const bool hasColors = channels.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor &&
                           (channels.GetTargetMap() & (1u << kVertexCompColor)) &&
                           !(missingChannels & (1u << kShaderChannelColor)) &&
                           (m_ChannelMask & (1u << kShaderChannelColor)) != 0;
    m_Device.SetVertexColorsPresent(hasColors);

    if (setUp)
    {
        gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // An object keeps this binding along with the pointers, so a reused one skips the whole
        // block. Binding 0 makes GL read the indices from client memory.
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ownIndices ? m_IndexBuffer : 0);
        BindVertexAttributes(m_Device, channels, m_Stream.channelData, m_Stream.channelStrides,
                             missingChannels | ~m_ChannelMask);
    }
    m_Device.BeforeDrawCall(false);

    const GLenum indexType = m_BytesPerIndex == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // The ticks cover the time spent inside the GL call, not the time the GPU takes to draw.
    const int64_t start = GetGfxTicks();
    gl.DrawElements(isStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, GLsizei(indexCount), ownIndices ? indexType : GL_UNSIGNED_SHORT,
                    indices);
    const int64_t ticks = GetGfxTicks() - start;
    // A strip of 10 indices counts as 8 primitives, a list of 30 as 10.
    RecordDraw(m_Device, triangleCount, vertexCount, ticks, isStrip ? int(indexCount) - 2 : int(indexCount / 3));

    // The object stays bound for the next draw of this buffer; the record of enabled arrays is the default
    // object's again.
    if (vertexArray)
        s_EnabledTargets = maskBefore;
}

// ---------------------------------------------------------------------------------------------------------
// DynamicGLES2VBO

DynamicGLES2VBO::DynamicGLES2VBO(GfxDeviceGLES20& device) : m_Device(device)
{
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
}

// This adds a fixed amount and does not round up: 100 bytes become 132, while 128 stay 128.
size_t DynamicGLES2VBO::VertexAreaBytes(size_t chunkBytes) const
{
    return chunkBytes % 64 ? chunkBytes + 32 : chunkBytes;
}

// Draws the chunk from client memory, so the default vertex-array object and buffer 0 have to be
// bound before any pointer is set; otherwise GL would read the addresses as buffer offsets.
void DynamicGLES2VBO::DrawChunk(const ChannelAssigns& channels, uint32_t triangleCount)
{
    if (!m_ChannelMask)
        return;
    GLFunctions& gl = m_Device.GL();
    if (gGraphicsCaps.hasVertexArrayObjectES2)
        m_Device.BindVertexArray(0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_Device.SetVertexColorsPresent((m_ChannelMask & (1u << kShaderChannelColor)) != 0 &&
                                    channels.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor);
    m_Device.BeforeDrawCall(false);

    void* channelData[kVertexChannelCount];
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
        channelData[channel] = (m_ChannelMask & (1u << channel)) ? VertexArea() + m_ChannelOffsets[channel] : nullptr;
    // Channels the pass reads but the chunk lacks are reported as missing, so their null pointers
    // are not used.
    BindVertexAttributes(m_Device, channels, channelData, m_ChannelStrides, channels.GetSourceMap() & ~m_ChannelMask);

    const int64_t start = GetGfxTicks();
    DrawChunkPrimitive(gl);
    const int64_t ticks = GetGfxTicks() - start;
    RecordDraw(m_Device, triangleCount, m_VertexCount, ticks, 0);
}
