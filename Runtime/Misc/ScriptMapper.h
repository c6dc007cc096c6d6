#pragma once
// ScriptMapper: the table of shaders by name from the main data file. Name lookups prefer the
// game's shaders to built-in ones of the same name and translate names of the older shader naming
// scheme; a destroyed shader leaves the table.

#include <map>
#include <string>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

class Shader;
namespace ShaderForm
{
struct IntShader;
}

// Shader references and their names; the by-name index is rebuilt after every read.
class NameToObjectMap
{
public:
    typedef std::map<PPtr<Shader>, std::string> ObjectToName;
    typedef std::multimap<std::string, PPtr<Shader>> NameToObject;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The resolved shader of that name: the last one not from the built-in resources, else the
    // first one that is; null when none resolves.
    Shader* Find(const std::string& name) const;
    // Forgets every entry of the shader (null: of instance ID 0); true when the index lost any.
    bool Remove(int instanceID);
    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }

private:
    void Rebuild();

    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;
};

class ScriptMapper : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ScriptMapper, GlobalGameManager, 94)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit ScriptMapper(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
    ~ScriptMapper() override;

    // The collector of unused assets does not follow the table's references.
    bool SkipsReferenceTracing() const override { return true; }

    // The shader of that name, else of the name's successor in the newer naming scheme.
    Shader* FindShader(const std::string& name) const;
    // Called by the shader's destructor; true when the shader was in the table.
    bool RemoveShader(Shader* shader);
    const NameToObjectMap& GetShaders() const { return m_Shaders; }

private:
    NameToObjectMap m_Shaders;
};

// The runtime form of the named shader, parsed first when it needs parsing; its instance ID in
// instanceID (0 and null when there is no such shader).
ShaderForm::IntShader* FindShaderFormShaderByName(const std::string& name, int* instanceID);

// Manager-table entry 4; the pointer form is null when the manager is gone.
ScriptMapper& GetScriptMapper();
ScriptMapper* GetScriptMapperPtr();

DECLARE_REGISTER_CLASS(ScriptMapper);
