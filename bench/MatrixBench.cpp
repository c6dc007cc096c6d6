// 4x4 products and vertex transforms: the vector-unit routines against plain scalar loops.
// Compare each *_Vector line with its *_Plain line for the speed-up ratio.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/TransformVertices.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
const int kMatrixCount = 64; // three arrays of 4 KB: stays in the first-level cache

// The fixed seed makes the numbers repeat, so the vector and plain benchmarks multiply the same
// matrices.
std::vector<Matrix4x4f> MakeMatrices(unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::vector<Matrix4x4f> matrices(kMatrixCount);
    for (Matrix4x4f& m : matrices)
        for (float& element : m.m_Data)
            element = value(engine);
    return matrices;
}

// The textbook loop: result(r, c) = sum over k of a(r, k) b(k, c).
void PlainMultiply(const float* a, const float* b, float* out)
{
    // The product is collected in a local array and copied at the end, so out may be the same
    // array as a or b. Storage is by columns, element (r, c) at r + 4c: for r = 1, c = 2,
    // result[9] = a[1] b[8] + a[5] b[9] + a[9] b[10] + a[13] b[11].
    float result[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            result[r + 4 * c] = a[r] * b[4 * c] + a[r + 4] * b[4 * c + 1] + a[r + 8] * b[4 * c + 2] + a[r + 12] * b[4 * c + 3];
    std::memcpy(out, result, sizeof(result));
}

// The routine is a template argument, so each instance has its callee fixed at compile time and
// both share exactly the same loop around it.
template<void (*kMultiply)(const float*, const float*, float*)>
void MultiplyChain(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = MakeMatrices(1), b = MakeMatrices(2);
    std::vector<Matrix4x4f> out(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            kMultiply(a[i].m_Data, b[i].m_Data, out[i].m_Data);
        // Makes the compiler treat the products as read, so it can't drop the stores or the
        // multiplications behind them.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // One item is one product, 64 per iteration, so the reported rate is products per second.
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}

void Multiply4x4_Vector(benchmark::State& state) { MultiplyChain<MultiplyMatrices4x4_NEON>(state); }
void Multiply4x4_Plain(benchmark::State& state) { MultiplyChain<PlainMultiply>(state); }
BENCHMARK(Multiply4x4_Vector);
BENCHMARK(Multiply4x4_Plain);

// Interleaved vertices: position, normal, colour, uv0 (36 bytes), as dynamic batching sees them.
struct VertexStream
{
    // 12 bytes of position, 12 of normal, 4 of colour and 8 of uv0. TransformStream's offsets 12,
    // 24 and 28 follow from this order and must change with it.
    static const int kStride = 36;
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> output;
    Matrix4x4f matrix;
    int count;

    explicit VertexStream(int vertexCount) : count(vertexCount)
    {
        bytes.resize(size_t(kStride) * count);
        std::mt19937 engine(3);
        std::uniform_real_distribution<float> value(-50.0f, 50.0f);
        // Each 4-byte word gets a random float, the colour word included, so colours are arbitrary
        // bit patterns. The copy goes through memcpy because the storage is plain bytes.
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        {
            float f = value(engine);
            std::memcpy(&bytes[i], &f, 4);
        }
        output.resize(bytes.size());
        // The quaternion's squared length is 0.01 + 0.04 + 0.09 + 0.81 = 0.95, so it has to be
        // normalised to describe a pure rotation.
        matrix.SetTRS(Vector3f(1, 2, 3), NormalizeQuaternion(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(2, 2, 2));
    }
};

// kVector picks the routine and kNormalsAndAttributes the input streams. Both are compile-time
// constants, so the four benchmarks differ in nothing else.
template<bool kVector, bool kNormalsAndAttributes>
void TransformStream(benchmark::State& state)
{
    VertexStream stream(int(state.range(0)));
    const unsigned char* base = stream.bytes.data();
    // In the position-only variants these three pointers are null, while the stride stays 36, so
    // positions are still read from the full interleaved layout.
    const void* normals = kNormalsAndAttributes ? base + 12 : nullptr;
    const void* colors = kNormalsAndAttributes ? base + 24 : nullptr;
    const void* uv0 = kNormalsAndAttributes ? base + 28 : nullptr;
    auto transform = kVector ? TransformVerticesStrided : TransformVerticesStridedScalar;
    for (auto _ : state)
    {
        transform(base, normals, colors, uv0, nullptr, nullptr, stream.output.data(), stream.matrix, stream.count,
                  VertexStream::kStride);
        benchmark::DoNotOptimize(stream.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * stream.count);
}

void TransformVerticesXYZNCUV_Vector(benchmark::State& state) { TransformStream<true, true>(state); }
void TransformVerticesXYZNCUV_Plain(benchmark::State& state) { TransformStream<false, true>(state); }
void TransformVerticesXYZ_Vector(benchmark::State& state) { TransformStream<true, false>(state); }
void TransformVerticesXYZ_Plain(benchmark::State& state) { TransformStream<false, false>(state); }
// 300 vertices take 10,800 bytes of input and 4096 take 147,456, with an output buffer of equal
// size, so the two arguments show a small and a much larger working set.
BENCHMARK(TransformVerticesXYZNCUV_Vector)->Arg(300)->Arg(4096);
BENCHMARK(TransformVerticesXYZNCUV_Plain)->Arg(300)->Arg(4096);
BENCHMARK(TransformVerticesXYZ_Vector)->Arg(300)->Arg(4096);
BENCHMARK(TransformVerticesXYZ_Plain)->Arg(300)->Arg(4096);
} // namespace
