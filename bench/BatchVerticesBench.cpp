// The vertex writer of dynamic batching: 2,000 cubes of 24 vertices each transformed to world space
// into one output, through WriteBatchedVertices (the strided vector routines reading the mesh's
// interleaved device copy), against the anchor: the per-vertex loop batching used before, which
// read the mesh's channel arrays and transformed each channel with Matrix4x4f. Both run in one
// benchmark; "ratio" = anchor time / writer time (above 1: the writer is faster).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Filters/Mesh/BatchedVertices.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "bench/BenchThreadTime.h"

namespace
{
const int kCubes = 2000;
const unsigned kVertices = 24;

struct CubeChannels
{
    std::vector<Vector3f> positions, normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uv;
    std::vector<Vector4f> tangents;

    CubeChannels()
    {
        for (unsigned i = 0; i < kVertices; ++i)
        {
            const float f = float(i);
            positions.push_back(Vector3f(f * 0.1f, 1 - f * 0.05f, f * 0.02f));
            normals.push_back(Vector3f(0.6f, 0.0f, 0.8f));
            colors.push_back(ColorRGBA32(std::uint8_t(i), 2, 3, 255));
            uv.push_back(Vector2f(f / 24, 1 - f / 24));
            tangents.push_back(Vector4f(0.8f, 0.0f, -0.6f, 1.0f));
        }
    }
};

// Returns the address just after the value. memcpy is used because the packed output does not
// guarantee the alignment of T.
template <class T>
std::uint8_t* Put(std::uint8_t* out, const T& value)
{
    std::memcpy(out, &value, sizeof(T));
    return out + sizeof(T);
}

// The anchor: batching's former vertex loop.
std::uint8_t* WriteWithMatrixLoop(std::uint8_t* out, const CubeChannels& mesh, const Matrix4x4f& matrix,
                                  std::uint32_t channels)
{
    // Channels are packed in rising bit order with no gaps, so the vertex size follows from the
    // mask: 43 (1 + 2 + 8 + 32) writes 12 + 12 + 8 + 16 = 48 bytes. Bit 16 has no branch here, so
    // a mask must not contain it.
    for (unsigned v = 0; v < kVertices; ++v)
    {
        if (channels & 1)
            out = Put(out, matrix.MultiplyPoint3(mesh.positions[v]));
        if (channels & 2)
            out = Put(out, matrix.MultiplyVector3(mesh.normals[v]));
        if (channels & 4)
            out = Put(out, mesh.colors[v]);
        if (channels & 8)
            out = Put(out, mesh.uv[v]);
        if (channels & 32)
        {
            const Vector4f& t = mesh.tangents[v];
            // A tangent is transformed as a direction, like the normal; w is no part of that
            // direction and passes through unchanged.
            const Vector3f xyz = matrix.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            out = Put(out, Vector4f(xyz.x, xyz.y, xyz.z, t.w));
        }
    }
    return out;
}

void RunBatchVertices(benchmark::State& state)
{
    const std::uint32_t channels = std::uint32_t(state.range(0));
    CubeChannels mesh;
    VertexBufferData source;
    source.vertexCount = int(kVertices);
    source.channelData[0] = mesh.positions.data();
    source.channelData[1] = mesh.normals.data();
    source.channelData[2] = mesh.colors.data();
    source.channelData[3] = mesh.uv.data();
    source.channelData[5] = mesh.tangents.data();
    // Channels outside the mask are cleared before the size is asked for and the copy is made, so
    // the interleaved buffer holds just the channels under test. Slot n belongs to bit n: tangents
    // in slot 5 are bit 32.
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
        if ((channels & (1u << channel)) == 0)
            source.channelData[channel] = nullptr;
    std::vector<std::uint8_t> interleaved(std::size_t(GetVertexStreamsSize(source)));
    const int stride = CopyVertexStreams(source, interleaved.data());
    // stream describes the interleaved copy: each present channel points at its value in the first
    // vertex and steps by the whole vertex size. With mask 11, position starts at 0, normal at 12
    // and UV at 24, with a stride of 32. The walk goes in rising channel order, which has to match
    // the layout CopyVertexStreams made.
    VertexBufferData stream = source;
    std::uint8_t* base = interleaved.data();
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        stream.channelStrides[channel] = std::uint16_t(stride);
        if (source.channelData[channel] != nullptr)
        {
            stream.channelData[channel] = base;
            base += GetChannelByteSize(channel);
        }
    }

    std::vector<Matrix4x4f> matrices(kCubes);
    for (int i = 0; i < kCubes; ++i)
    {
        // The cubes form a grid of 50 by 40 at z = 3, as i / 50 is an integer division: cube 1999
        // lands at (49, 39, 3). The scale entries are written last so that SetTranslate cannot
        // overwrite them.
        matrices[std::size_t(i)].SetTranslate(Vector3f(float(i % 50), float(i / 50), 3.0f));
        matrices[std::size_t(i)].Get(0, 0) = 0.8f;
        matrices[std::size_t(i)].Get(1, 1) = 0.8f;
    }
    // Both writers fill this one buffer from its start, and neither may write more than stride
    // bytes per vertex; for mask 43 it holds 2000 * 24 * 48 = 2,304,000 bytes.
    std::vector<std::uint8_t> output(std::size_t(kCubes) * kVertices * std::size_t(stride));
    double anchorSeconds = 0, writerSeconds = 0;
    for (auto _ : state)
    {
        anchorSeconds += SecondsOf([&] {
            std::uint8_t* out = output.data();
            for (const Matrix4x4f& matrix : matrices)
                out = WriteWithMatrixLoop(out, mesh, matrix, channels);
            benchmark::DoNotOptimize(out);
        });
        writerSeconds += SecondsOf([&] {
            std::uint8_t* out = output.data();
            for (const Matrix4x4f& matrix : matrices)
                out = WriteBatchedVertices(out, stream, 0, kVertices, matrix, channels);
            benchmark::DoNotOptimize(out);
        });
        benchmark::ClobberMemory();
    }
    // The ratio compares the totals over the whole run, while the two times are averages for
    // writing all 2000 cubes once.
    state.counters["ratio"] = writerSeconds > 0 ? anchorSeconds / writerSeconds : 0;
    state.counters["anchor_us"] = anchorSeconds / double(state.iterations()) * 1e6;
    state.counters["writer_us"] = writerSeconds / double(state.iterations()) * 1e6;
}
}  // namespace

// Channel masks: position and normal (3); with UV0 (11); with colour and UV0 (15); with UV0 and
// tangent (43).
BENCHMARK(RunBatchVertices)->Name("BM_BatchVerticesToMatrixLoopRatio")->Arg(3)->Arg(11)->Arg(15)->Arg(43)
    ->Unit(benchmark::kMicrosecond)->Iterations(300);
