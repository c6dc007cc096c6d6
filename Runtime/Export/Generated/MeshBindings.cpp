// Internal calls of VemtaEngine.Mesh and MeshFilter: creation, the array channels in both
// directions and the mesh filter's mesh.

#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Mono/MonoManager.h"

#include <mono/metadata/object.h>

#include <cstdint>
#include <vector>

namespace
{
// Moves mesh data between managed arrays and the native mesh. Getters build a new managed array
// from the mesh's storage, so a script that edits the result must assign it back to change the
// mesh. Setters pass the mesh a pointer and a count taken from the managed array by ArrayElements
// and the length helpers. A wrapper that resolves to no mesh makes getters return null and setters
// do nothing. The MeshFilter calls at the end read and replace the mesh that a filter uses.
Mesh* MeshFromScripting(MonoObject* wrapper)
{
    return ObjectFromScriptingAs<Mesh>(wrapper);
}

const CommonScriptingClasses& Classes()
{
    return GetMonoManager().GetCommonClasses();
}

// Gives null for a missing and for an empty array alike, so callers pass the length separately. T
// must have the size of the managed element, since the address is worked out with sizeof(T). The
// pointer leads into the managed array itself and is good only while that array is alive.
template <class T>
const T* ArrayElements(MonoArray* array)
{
    return array != nullptr && mono_array_length(array) > 0
               ? reinterpret_cast<const T*>(mono_array_addr_with_size(array, sizeof(T), 0))
               : nullptr;
}

// The unsigned indices go out under the managed int class; both are 32 bits wide, so the data
// needs no conversion.
MonoArray* IndexArray(const std::vector<std::uint32_t>& indices)
{
    return CreateScriptingArray(indices.data(), int(indices.size()), Classes().int32);
}

void Mesh_CUSTOM_Internal_Create(MonoObject* wrapper)
{
    // Made by class id, hence the cast; on failure the wrapper stays unbound.
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    if (mesh == nullptr)
        return;
    mesh->Reset();
    BindScriptingObject(wrapper, mesh);
    // Awake runs last, on a mesh that has been reset and is already bound to its wrapper.
    mesh->Awake(4);
}

void Mesh_CUSTOM_INTERNAL_CALL_Clear(MonoObject* self)
{
    if (Mesh* mesh = MeshFromScripting(self))
        mesh->Clear();
}

// The box is taken as given; nothing here compares it with the vertices.
void Mesh_CUSTOM_INTERNAL_set_bounds(MonoObject* self, const AABB* bounds)
{
    if (Mesh* mesh = MeshFromScripting(self))
        mesh->SetBounds(*bounds);
}

MonoArray* Mesh_Get_Custom_PropVertices(MonoObject* self)
{
    Mesh* mesh = MeshFromScripting(self);
    if (mesh == nullptr)
        return nullptr;
    return CreateScriptingArray(mesh->m_Vertices.data(), int(mesh->m_Vertices.size()), Classes().vector3);
}

void Mesh_Set_Custom_PropVertices(MonoObject* self, MonoArray* vertices)
{
    Mesh* mesh = MeshFromScripting(self);
    if (mesh == nullptr)
        return;
    // A null vertex array raises, while the uv, colour and triangle setters treat null as an array
    // of length 0. An empty array is accepted and arrives as a null pointer with count 0.
    if (vertices == nullptr)
    {
        RaiseNullReferenceExceptionFormatted("%s", "");
        return;
    }
    mesh->SetVertices(ArrayElements<Vector3f>(vertices), unsigned(mono_array_length(vertices)));
}

MonoArray* Mesh_Get_Custom_PropUv(MonoObject* self)
{
    Mesh* mesh = MeshFromScripting(self);
    if (mesh == nullptr)
        return nullptr;
    return CreateScriptingArray(mesh->m_UV.data(), int(mesh->m_UV.size()), Classes().vector2);
}

void Mesh_Set_Custom_PropUv(MonoObject* self, MonoArray* uv)
{
    // Null and empty arrays both reach SetUV as a null pointer with length 0.
    if (Mesh* mesh = MeshFromScripting(self))
        mesh->SetUV(ArrayElements<Vector2f>(uv), GetMonoArrayLengthOrZero(uv));
}

MonoArray* Mesh_Get_Custom_PropColors(MonoObject* self)
{
    Mesh* mesh = MeshFromScripting(self);
    if (mesh == nullptr)
        return nullptr;
    // The mesh keeps colours as bytes and scripts expect floats, so each is widened into this
    // temporary list first. A float colour written by a script therefore comes back at byte
    // precision.
    std::vector<ColorRGBAf> colors;
    colors.reserve(mesh->m_Colors.size());
    for (const ColorRGBA32& c : mesh->m_Colors)
        colors.push_back(ColorRGBAf::FromBytes(c.r, c.g, c.b, c.a));
    return CreateScriptingArray(colors.data(), int(colors.size()), Classes().color);
}

void Mesh_Set_Custom_PropColors(MonoObject* self, MonoArray* colors)
{
    if (Mesh* mesh = MeshFromScripting(self))
        mesh->SetColors(ArrayElements<ColorRGBAf>(colors), GetMonoArrayLengthOrZero(colors));
}

MonoArray* Mesh_Get_Custom_PropTriangles(MonoObject* self)
{
    Mesh* mesh = MeshFromScripting(self);
    if (mesh == nullptr)
        return nullptr;
    std::vector<std::uint32_t> indices;
    mesh->GetTriangles(indices);
    return IndexArray(indices);
}

// Checked before anything changes, so that refused indices leave every sub-mesh in place.
void Mesh_Set_Custom_PropTriangles(MonoObject* self, MonoArray* triangles)
{
    Mesh* mesh = MeshFromScripting(self);
    if (mesh == nullptr)
        return;
    // The indices go into sub-mesh 0 below, so a mesh that has none is given one first.
    if (mesh->GetSubMeshCount() == 0)
        mesh->SetSubMeshCount(1);
    // The count is cut to one only when the indices were accepted: a mesh with three sub-meshes
    // ends with one on success and keeps three on refusal.
    if (mesh->SetTriangles(ArrayElements<std::int32_t>(triangles), unsigned(GetMonoArrayLengthOrZero(triangles)), 0,
                           false))
        mesh->SetSubMeshCount(1);
}

MonoArray* Mesh_CUSTOM_GetTriangles(MonoObject* self, int subMesh)
{
    Mesh* mesh = MeshFromScripting(self);
    if (mesh == nullptr)
        return nullptr;
    std::vector<std::uint32_t> indices;
    // Any negative number becomes 4294967295, an index beyond any real sub-mesh, and the mesh
    // decides what to do with it.
    mesh->GetSubMeshTriangles(indices, subMesh < 0 ? ~0u : unsigned(subMesh));
    return IndexArray(indices);
}

void Mesh_CUSTOM_SetTriangles(MonoObject* self, MonoArray* triangles, int subMesh)
{
    // Unlike the triangles property, this leaves the number of sub-meshes alone and drops the
    // result of SetTriangles.
    if (Mesh* mesh = MeshFromScripting(self))
        mesh->SetTriangles(ArrayElements<std::int32_t>(triangles), unsigned(GetMonoArrayLengthOrZero(triangles)),
                           subMesh < 0 ? ~0u : unsigned(subMesh), false);
}

// ---- MeshFilter -----------------------------------------------------------------------------

MonoObject* MeshFilter_Get_Custom_PropMesh(MonoObject* self)
{
    MeshFilter* filter = ObjectFromScriptingAs<MeshFilter>(self);
    // Reads through GetInstantiatedMesh while the setter stores through SetSharedMesh, so the pair
    // isn't plain access to one field.
    return filter != nullptr ? ObjectToScripting(filter->GetInstantiatedMesh()) : nullptr;
}

void MeshFilter_Set_Custom_PropMesh(MonoObject* self, MonoObject* mesh)
{
    // The mesh may be null; the reference is then built from a null pointer.
    if (MeshFilter* filter = ObjectFromScriptingAs<MeshFilter>(self))
        filter->SetSharedMesh(PPtr<Mesh>(static_cast<Mesh*>(OptionalObjectFromScripting(mesh, Mesh::GetClassIDStatic()))));
}
}  // namespace

void RegisterBindings_Mesh()
{
    RegisterInternalCall<&Mesh_CUSTOM_Internal_Create>("VemtaEngine.Mesh::Internal_Create");
    RegisterInternalCall<&Mesh_CUSTOM_INTERNAL_CALL_Clear>("VemtaEngine.Mesh::INTERNAL_CALL_Clear");
    RegisterInternalCall<&Mesh_CUSTOM_INTERNAL_set_bounds>("VemtaEngine.Mesh::INTERNAL_set_bounds");
    RegisterInternalCall<&Mesh_Get_Custom_PropVertices>("VemtaEngine.Mesh::get_vertices");
    RegisterInternalCall<&Mesh_Set_Custom_PropVertices>("VemtaEngine.Mesh::set_vertices");
    RegisterInternalCall<&Mesh_Get_Custom_PropUv>("VemtaEngine.Mesh::get_uv");
    RegisterInternalCall<&Mesh_Set_Custom_PropUv>("VemtaEngine.Mesh::set_uv");
    RegisterInternalCall<&Mesh_Get_Custom_PropColors>("VemtaEngine.Mesh::get_colors");
    RegisterInternalCall<&Mesh_Set_Custom_PropColors>("VemtaEngine.Mesh::set_colors");
    RegisterInternalCall<&Mesh_Get_Custom_PropTriangles>("VemtaEngine.Mesh::get_triangles");
    RegisterInternalCall<&Mesh_Set_Custom_PropTriangles>("VemtaEngine.Mesh::set_triangles");
    RegisterInternalCall<&Mesh_CUSTOM_GetTriangles>("VemtaEngine.Mesh::GetTriangles");
    RegisterInternalCall<&Mesh_CUSTOM_SetTriangles>("VemtaEngine.Mesh::SetTriangles");

    RegisterInternalCall<&MeshFilter_Get_Custom_PropMesh>("VemtaEngine.MeshFilter::get_mesh");
    RegisterInternalCall<&MeshFilter_Set_Custom_PropMesh>("VemtaEngine.MeshFilter::set_mesh");
}
