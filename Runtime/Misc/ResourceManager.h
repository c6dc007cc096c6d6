#pragma once
// Assets found by name: the built-in resource table (the engine's built-in resources file, looked up
// by file name and class) and ResourceManager, the game's container of assets it loads by path.

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

// The assets of the built-in resources file by (file name, class).
class BuiltinResourceManager
{
public:
    struct Resource
    {
        std::string name;
        int classID;
        int localID;
        int instanceID;
    };

    void SetResourcePath(const std::string& path) { m_ResourcePath = path; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }
    // Reserves the object's instance ID (the object is not loaded) and adds the row; call
    // SortResources when all rows are in.
    void RegisterResource(int localID, const std::string& name, const std::string& className);
    void SortResources();
    // Makes an object already in memory the row of that name and its class (in place of any
    // row there), for code that builds its resources instead of loading them: tests, tools.
    void ProvideResource(const std::string& name, Object& object);
    void Clear() { m_Resources.clear(); }

    // The object, loaded from the built-in file on first use; null without a message when the
    // table has no such row, null with an error when the row's object is missing or of another class
    // (without one for callers that treat a missing resource as a feature switched off).
    Object* GetBuiltinResource(int classID, const std::string& name, bool reportMissing = true);
    const std::vector<Resource>& GetResources() const { return m_Resources; }

private:
    std::string m_ResourcePath;
    std::vector<Resource> m_Resources;
};

// The name under which start-up maps the built-in resources file.
extern const char* const kBuiltinResourcesPath;

BuiltinResourceManager& GetBuiltinResourceManager();
void RegisterBuiltinResource(int localID, const char* name, const char* className);
void RegisterBuiltinShader(int localID, const char* name);
// Fills the table with the built-in file's rows; at graphics start-up.
void InitializeBuiltinResources();
// The built-in texture of that file name (class 28), or null.
Object* GetBuiltinTexture(const std::string& name);

class ResourceManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ResourceManager, GlobalGameManager, 147)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::multimap<std::string, PPtr<Object>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    explicit ResourceManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
    ~ResourceManager() override;

    // The collector of unused assets does not follow the container's references.
    bool SkipsReferenceTracing() const override { return true; }

    // The entries of the path, lower-cased first (the container holds lower-case paths).
    Range GetPathRange(const std::string& path) const;
    // In container order, the first object of the path that resolves and derives from the class;
    // an entry that is a game object gives its component of the class instead. Null when none.
    Object* FindResourceByPath(const std::string& path, int classID) const;
    const Container& GetContainer() const { return m_Container; }

private:
    Container m_Container;
};

// Manager-table entry 14, or null.
ResourceManager* GetResourceManagerPtr();
ResourceManager& GetResourceManager();

DECLARE_REGISTER_CLASS(ResourceManager);
