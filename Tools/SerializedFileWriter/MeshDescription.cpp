/*
 * Fills a mesh from a JSON description that either names a primitive or lists the channels and
 * sub-meshes itself. Both ways first gather plain arrays in a MeshData, and only when that has
 * worked is the mesh cleared and filled. Vertices go in before the other channels and the indices,
 * and the bounds and collision triangles are worked out from the finished geometry. The round
 * primitives differ only in their profile and share one routine that turns it about the y axis.
 */
#include "Tools/SerializedFileWriter/MeshDescription.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Tools/SerializedFileWriter/JsonValue.h"

namespace
{
const float kPi = 3.14159265358979f;

// Geometry on its way to the mesh. strips runs parallel to subMeshes for explicit descriptions and
// stays empty for primitives, which are triangle lists.
struct MeshData
{
    std::vector<Vector3f> vertices, normals;
    std::vector<Vector2f> uv;
    std::vector<ColorRGBAf> colors;
    std::vector<std::vector<std::uint32_t>> subMeshes;
    std::vector<bool> strips;
};

// right and up are half-extents, so the quad is twice as wide and high as they are long. Each quad
// has four vertices of its own, which gives a cube hard edges and a whole texture per face.
// Sub-mesh 0 must already exist.
void AddQuad(MeshData& m, const Vector3f& centre, const Vector3f& right, const Vector3f& up, const Vector3f& normal)
{
    // Taken before the corners are added, so the indices below point at this quad's own vertices.
    const std::uint32_t base = std::uint32_t(m.vertices.size());
    const Vector3f corners[4] = {centre - right - up, centre + right - up, centre + right + up, centre - right + up};
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    for (int i = 0; i < 4; ++i)
    {
        m.vertices.push_back(corners[i]);
        m.normals.push_back(normal);
        m.uv.push_back(uvs[i]);
    }
    // Counter-clockwise seen from the side the normal points to... in a left-handed world with
    // the camera looking down +z, which the engine's matrices give: clockwise on screen.
    m.subMeshes[0].insert(m.subMeshes[0].end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// Gives 24 vertices and 36 indices. On each face right cross up points against the normal, which
// with AddQuad's index order makes the face visible from outside; flipping one sign turns that
// face inside out.
void MakeCube(MeshData& m, const Vector3f& size)
{
    m.subMeshes.assign(1, {});
    const Vector3f x(0.5f * size.x, 0, 0), y(0, 0.5f * size.y, 0), z(0, 0, 0.5f * size.z);
    AddQuad(m, z, -x, y, Vector3f(0, 0, 1));
    AddQuad(m, -z, x, y, Vector3f(0, 0, -1));
    AddQuad(m, x, z, y, Vector3f(1, 0, 0));
    AddQuad(m, -x, -z, y, Vector3f(-1, 0, 0));
    AddQuad(m, y, x, z, Vector3f(0, 1, 0));
    AddQuad(m, -y, x, -z, Vector3f(0, -1, 0));
}

void MakePlane(MeshData& m, float size)
{
    // A 10 x 10 grid of quads, size units across, facing up.
    const int n = 10;
    m.subMeshes.assign(1, {});
    // Both loops include n, as 10 quads in a row need 11 points: 121 vertices and 200 triangles in
    // all.
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
        {
            const float u = float(i) / n, v = float(j) / n;
            m.vertices.push_back(Vector3f((u - 0.5f) * size, 0, (v - 0.5f) * size));
            m.normals.push_back(Vector3f(0, 1, 0));
            m.uv.push_back(Vector2f(u, v));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            // a and b are neighbours along x, c and d the same two one row further along z. The
            // first quad has a 0, b 1, c 11, d 12 and gives triangles 0 11 12 and 0 12 1, wound
            // like those of AddQuad.
            const std::uint32_t a = std::uint32_t(j * (n + 1) + i), b = a + 1, c = a + n + 1, d = c + 1;
            m.subMeshes[0].insert(m.subMeshes[0].end(), {a, c, d, a, d, b});
        }
}

// A body of revolution about y: rings of (radius, height) from bottom to top.
void MakeRevolved(MeshData& m, const std::vector<std::pair<float, float>>& profile, int segments)
{
    m.subMeshes.assign(1, {});
    // At least two rings are needed, because the v coordinate divides by rings - 1. They must run
    // from bottom to top: the other way round, normals and triangles would both face inwards.
    const int rings = int(profile.size());
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s)
        {
            const float angle = 2.0f * kPi * float(s) / float(segments);
            const float radius = profile[size_t(r)].first, y = profile[size_t(r)].second;
            const Vector3f p(radius * std::cos(angle), y, radius * std::sin(angle));
            m.vertices.push_back(p);
            // The last vertex of a ring lies on the first, but has u 1 instead of 0. Sharing one
            // vertex would squeeze the whole texture backwards into the last segment.
            m.uv.push_back(Vector2f(float(s) / float(segments), float(r) / float(rings - 1)));
        }
    // Normals from the profile's slope.
    m.normals.resize(m.vertices.size());
    for (int r = 0; r < rings; ++r)
    {
        // The slope at a ring is taken between its two neighbours; the first and last ring have
        // one neighbour and use themselves as the other end.
        const int lo = r > 0 ? r - 1 : r, hi = r < rings - 1 ? r + 1 : r;
        const float dr = profile[size_t(hi)].first - profile[size_t(lo)].first;
        const float dy = profile[size_t(hi)].second - profile[size_t(lo)].second;
        for (int s = 0; s <= segments; ++s)
        {
            const float angle = 2.0f * kPi * float(s) / float(segments);
            // At right angles to the slope (dr, dy). A straight wall has dr 0 and its normal
            // points level outwards; the cylinder's first ring has dy 0 and a positive dr, so its
            // normal points down.
            const Vector3f n(dy * std::cos(angle), -dr, dy * std::sin(angle));
            m.normals[size_t(r * (segments + 1) + s)] = NormalizeSafe(n);
        }
    }
    // Where a ring has radius 0, one of the two triangles of each segment shrinks to no area, and
    // the other closes the end.
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            const std::uint32_t a = std::uint32_t(r * (segments + 1) + s), b = a + 1;
            const std::uint32_t c = a + std::uint32_t(segments + 1), d = c + 1;
            m.subMeshes[0].insert(m.subMeshes[0].end(), {a, c, d, a, d, b});
        }
}

// size is the diameter. The angle t runs from -90 to 90 degrees in 12 steps; at r = 6 it is 0,
// which gives the widest ring at height 0.
void MakeSphere(MeshData& m, float size)
{
    std::vector<std::pair<float, float>> profile;
    const int rings = 12;
    for (int r = 0; r <= rings; ++r)
    {
        const float t = -0.5f * kPi + kPi * float(r) / rings;
        profile.push_back(std::make_pair(0.5f * size * std::cos(t), 0.5f * size * std::sin(t)));
    }
    MakeRevolved(m, profile, 24);
}

// The radius is half of size and the height twice size: size 1 reaches from y -1 to 1. The two
// rings of radius 0 close the ends.
void MakeCylinder(MeshData& m, float size)
{
    const float r = 0.5f * size;
    MakeRevolved(m, {{0.0f, -size}, {r, -size}, {r, size}, {0.0f, size}}, 24);
}

// Two half spheres centred at -size / 2 and size / 2, so size 1 is 2 high like the cylinder. The
// last ring of the lower half and the first of the upper have the same radius, and the strip
// between them is the straight wall.
void MakeCapsule(MeshData& m, float size)
{
    std::vector<std::pair<float, float>> profile;
    const float r = 0.5f * size;
    for (int i = 0; i <= 6; ++i)
    {
        const float t = -0.5f * kPi + 0.5f * kPi * float(i) / 6;
        profile.push_back(std::make_pair(r * std::cos(t), -0.5f * size + r * std::sin(t)));
    }
    for (int i = 0; i <= 6; ++i)
    {
        const float t = 0.5f * kPi * float(i) / 6;
        profile.push_back(std::make_pair(r * std::cos(t), 0.5f * size + r * std::sin(t)));
    }
    MakeRevolved(m, profile, 24);
}

// Flattens an array of arrays, so [[1,2,3],[4,5,6]] with width 3 appends six floats. It does not
// clear out, which callers do between channels. name is used just for the messages.
bool ReadNumbers(const JsonValue& value, size_t width, std::vector<float>& out, const char* name, std::string& error)
{
    if (value.GetKind() != JsonValue::kArray)
    {
        error = std::string("\"") + name + "\" is an array";
        return false;
    }
    for (const JsonValue& element : value.GetElements())
    {
        if (element.GetKind() != JsonValue::kArray || element.GetElements().size() != width)
        {
            error = std::string("each element of \"") + name + "\" has " + std::to_string(width) + " numbers";
            return false;
        }
        for (const JsonValue& number : element.GetElements())
        {
            if (number.GetKind() != JsonValue::kNumber)
            {
                error = std::string("\"") + name + "\" holds numbers";
                return false;
            }
            out.push_back(float(number.GetDouble()));
        }
    }
    return true;
}

// Each channel may be left out. Their lengths are not compared here; that is left to the mesh's
// setters in LoadMeshDescription.
bool ReadExplicit(const JsonValue& d, MeshData& m, std::string& error)
{
    std::vector<float> numbers;
    if (const JsonValue* v = d.Find("vertices"))
    {
        if (!ReadNumbers(*v, 3, numbers, "vertices", error))
            return false;
        for (size_t i = 0; i + 2 < numbers.size(); i += 3)
            m.vertices.push_back(Vector3f(numbers[i], numbers[i + 1], numbers[i + 2]));
    }
    numbers.clear();
    if (const JsonValue* v = d.Find("normals"))
    {
        if (!ReadNumbers(*v, 3, numbers, "normals", error))
            return false;
        for (size_t i = 0; i + 2 < numbers.size(); i += 3)
            m.normals.push_back(Vector3f(numbers[i], numbers[i + 1], numbers[i + 2]));
    }
    numbers.clear();
    if (const JsonValue* v = d.Find("uv"))
    {
        if (!ReadNumbers(*v, 2, numbers, "uv", error))
            return false;
        for (size_t i = 0; i + 1 < numbers.size(); i += 2)
            m.uv.push_back(Vector2f(numbers[i], numbers[i + 1]));
    }
    numbers.clear();
    if (const JsonValue* v = d.Find("colors"))
    {
        if (!ReadNumbers(*v, 4, numbers, "colors", error))
            return false;
        for (size_t i = 0; i + 3 < numbers.size(); i += 4)
            m.colors.push_back(ColorRGBAf(numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3]));
    }
    if (const JsonValue* subMeshes = d.Find("subMeshes"))
    {
        if (subMeshes->GetKind() != JsonValue::kArray)
        {
            error = "\"subMeshes\" is an array";
            return false;
        }
        for (const JsonValue& s : subMeshes->GetElements())
        {
            // Find gives null for an element that is not an object, so this one test covers that
            // case too.
            const JsonValue* indices = s.Find("indices");
            if (indices == nullptr || indices->GetKind() != JsonValue::kArray)
            {
                error = "each sub-mesh has \"indices\"";
                return false;
            }
            std::vector<std::uint32_t> list;
            for (const JsonValue& index : indices->GetElements())
            {
                std::int64_t value = 0;
                // The limits are those of an unsigned 32-bit number, so the cast below loses
                // nothing.
                if (!index.GetInteger(value, 0, 0xffffffffll))
                {
                    error = "indices are whole numbers from 0";
                    return false;
                }
                list.push_back(std::uint32_t(value));
            }
            const JsonValue* strip = s.Find("strip");
            m.subMeshes.push_back(list);
            // Only a literal true makes a strip; a missing "strip" or one of another kind means a
            // triangle list.
            m.strips.push_back(strip != nullptr && strip->GetKind() == JsonValue::kBool && strip->GetBool());
        }
    }
    return true;
}
}  // namespace

bool LoadMeshDescription(Object& object, const JsonValue& d, std::string& error)
{
    // The class is checked before the static_cast below, which does no check of its own.
    if (!object.IsDerivedFrom(Mesh::GetClassIDStatic()) || d.GetKind() != JsonValue::kObject)
    {
        error = "\"mesh\" describes the geometry of a mesh";
        return false;
    }
    Mesh& mesh = static_cast<Mesh&>(object);
    MeshData m;
    // "size": one number, or three for a box.
    float size = 1.0f;
    Vector3f boxSize(1, 1, 1);
    if (const JsonValue* s = d.Find("size"))
    {
        std::vector<float> numbers;
        if (s->GetKind() == JsonValue::kArray)
        {
            // ReadNumbers expects an array of arrays, so [1, 2, 3] is wrapped to [[1, 2, 3]].
            // Three sizes affect the cube alone; the other primitives then keep size 1.
            JsonValue wrapped = JsonValue::Array();
            wrapped.Append(*s);
            if (!ReadNumbers(wrapped, 3, numbers, "size", error))
                return false;
            boxSize = Vector3f(numbers[0], numbers[1], numbers[2]);
        }
        else
        {
            size = float(s->GetDouble());
            boxSize = Vector3f(size, size, size);
        }
    }
    if (const JsonValue* primitive = d.Find("primitive"))
    {
        // A primitive takes precedence, and channels given beside it are not read. The plane gets
        // ten times size, so by default it spans 10 units with squares of 1 unit.
        const std::string name = primitive->GetString();
        if (name == "Cube")
            MakeCube(m, boxSize);
        else if (name == "Plane")
            MakePlane(m, size * 10.0f);
        else if (name == "Sphere")
            MakeSphere(m, size);
        else if (name == "Cylinder")
            MakeCylinder(m, size);
        else if (name == "Capsule")
            MakeCapsule(m, size);
        else
        {
            error = "\"primitive\" is one of Cube, Plane, Sphere, Cylinder, Capsule";
            return false;
        }
    }
    else if (!ReadExplicit(d, m, error))
        return false;

    // Every error up to here leaves the mesh as it was; one from here on leaves it partly filled.
    mesh.Clear();
    if (const JsonValue* wide = d.Find("use32BitIndices"))
        if (wide->GetKind() == JsonValue::kBool && wide->GetBool())
            mesh.SetUse16BitIndices(false);
    // A channel that was not given is passed with a count of 0, as the colours are for every
    // primitive.
    if (!mesh.SetVertices(m.vertices.data(), unsigned(m.vertices.size())) ||
        !mesh.SetNormals(m.normals.data(), int(m.normals.size())) || !mesh.SetUV(m.uv.data(), int(m.uv.size())) ||
        !mesh.SetColors(m.colors.data(), int(m.colors.size())))
    {
        error = "the mesh's channels do not all have one element per vertex";
        return false;
    }
    // The count is set first because SetIndices below addresses sub-meshes by number.
    mesh.SetSubMeshCount(unsigned(m.subMeshes.size()));
    for (size_t i = 0; i < m.subMeshes.size(); ++i)
    {
        // The bounds test is needed for primitives, whose strips array is empty.
        const bool strip = i < m.strips.size() && m.strips[i];
        if (!mesh.SetIndices(m.subMeshes[i].data(), unsigned(m.subMeshes[i].size()), unsigned(i),
                             strip ? kIndicesStrip : 0))
        {
            error = "sub-mesh " + std::to_string(i) + " has indices the mesh refuses";
            return false;
        }
    }
    mesh.RecalculateBounds();
    // Mesh colliders read the stored collision triangles; a mesh written without them collides with nothing.
    mesh.RecalculateCollisionTriangles();
    if (const JsonValue* compression = d.Find("compression"))
    {
        std::int64_t level = 0;
        if (!compression->GetInteger(level, 0, 3))
        {
            error = "\"compression\" is a packing level from 0 to 3";
            return false;
        }
        mesh.SetMeshCompression(int(level));
    }
    return true;
}
