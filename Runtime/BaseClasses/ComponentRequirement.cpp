/*
 * Answers which other classes a component class needs beside it, and whether a component may leave
 * its game object. Two tables of class names are turned into maps keyed by class ID on the first
 * query and then kept, so the class registry has to be filled before anything asks. The removal
 * check walks the game object's entries, looks up what each one requires, and refuses when the
 * component is required and is the last of its kind. Script behaviours share one class ID, so
 * optional hooks refine the check for them.
 */
#include "Runtime/BaseClasses/ComponentRequirement.h"

#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>
#include <map>

namespace
{
enum { kTransformClassID = 4, kMonoBehaviourClassID = 114 };

struct RequirementRow
{
    const char* className;
    const char* requiredClassName;
};

// Left requires right, in the order the rows are entered.
const RequirementRow kRequirementRows[] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"Rigidbody", "Transform"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"TextMesh", "Transform"},
    {"Collider", "Transform"},
    {"Joint", "Rigidbody"},
    {"RenderLayer", "Camera"},
    {"ConstantForce", "Rigidbody"},
    {"Halo", "Transform"},
};

// Classes of which a game object may hold several (the exact class, not its subclasses).
const char* const kAllowMultipleClasses[] = {
    "HingeJoint", "FixedJoint", "CharacterJoint", "ConfigurableJoint",
    "AudioSource", "Skybox", "MonoBehaviour", "NetworkView",
};

struct ComponentRequirementTables
{
    bool built = false;
    std::map<int, std::vector<int> > requirements;  // ComponentRequirementTable
    std::map<int, bool> allowMultiple;              // ComponentMultipleTable
};

ComponentRequirementTables& GetTables()
{
    static ComponentRequirementTables tables;
    return tables;
}

// Keeps the list ascending and free of duplicates; the binary search in CanRemoveComponent depends
// on that order. Inserting 4 into {20, 54} gives {4, 20, 54}, and inserting 4 again finds it in
// place and changes nothing.
void InsertSorted(std::vector<int>& list, int classID)
{
    std::vector<int>::iterator position = std::lower_bound(list.begin(), list.end(), classID);
    if (position == list.end() || *position != classID)
        list.insert(position, classID);
}

ComponentRequirementTables& GetBuiltTables()
{
    ComponentRequirementTables& tables = GetTables();
    if (tables.built)
        return tables;

    tables.requirements.clear();
    tables.allowMultiple.clear();
    for (const RequirementRow& row : kRequirementRows)
    {
        const int classID = Object::StringToClassID(row.className);
        const int requiredClassID = Object::StringToClassID(row.requiredClassName);
        // A row is dropped when either name has no class ID; the remaining rows still count.
        if (classID == -1 || requiredClassID == -1)
            continue;
        std::vector<int> derivedClasses;
        Object::FindAllDerivedClasses(classID, derivedClasses, false);
        // The requirement is entered under each class found for the left name, so a lookup needs
        // just the exact class ID and no walk up the bases.
        for (size_t i = 0; i < derivedClasses.size(); ++i)
            InsertSorted(tables.requirements[derivedClasses[i]], requiredClassID);
    }
    for (const char* className : kAllowMultipleClasses)
    {
        const int classID = Object::StringToClassID(className);
        if (classID != -1)
            tables.allowMultiple[classID] = true;
    }
    tables.built = true;
    return tables;
}

// The pointer is kept, not a copy, so the hooks must stay alive while set; null means there is no
// scripting layer.
const ScriptRequirementHooks* gScriptHooks = nullptr;
}

const std::vector<int>& GetComponentRelationList(int classID)
{
    // Gives classes without requirements something to return by reference.
    static const std::vector<int> kNoRequirements;
    ComponentRequirementTables& tables = GetBuiltTables();
    std::map<int, std::vector<int> >::const_iterator found = tables.requirements.find(classID);
    return found != tables.requirements.end() ? found->second : kNoRequirements;
}

bool DoesComponentAllowMultiple(int classID)
{
    ComponentRequirementTables& tables = GetBuiltTables();
    std::map<int, bool>::const_iterator found = tables.allowMultiple.find(classID);
    return found != tables.allowMultiple.end() && found->second;
}

void SetScriptRequirementHooks(const ScriptRequirementHooks* hooks)
{
    gScriptHooks = hooks;
}

bool CanRemoveComponent(Component& component, std::string* error)
{
    GameObject* go = component.GetGameObjectPtr();
    // This refusal leaves the error text untouched, so a false answer does not imply that a
    // message was written.
    if (go == nullptr || go->GetComponentIndex(&component) == -1)
        return false;

    const int removedClassID = component.GetClassID();
    if (removedClassID == kTransformClassID)
    {
        if (error != nullptr)
            *error = "Can't destroy Transform component. If you want to destroy the game object please call "
                     "'Destroy' on the game object instead. Destroying the transform component is not allowed.";
        return false;
    }

    std::string dependents;
    // The walk counts the removed component itself, so only a count above 1 means that another of
    // its kind stays behind. Removing the single Rigidbody beside a ConstantForce gives dependents
    // "ConstantForce" and a count of 1, and is refused; with a count of 2 it would be allowed.
    int sameKindCount = 0;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        const int entryClassID = go->GetComponentClassIDAtIndex(i);
        const std::vector<int>& required = GetComponentRelationList(entryClassID);
        if (std::binary_search(required.begin(), required.end(), removedClassID))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += Object::ClassIDToString(entryClassID);
        }

        bool sameScript = false;
        Component* entry = entryClassID == kMonoBehaviourClassID ? go->GetComponentPtrAtIndex(i) : nullptr;
        // When the hook answers true, its sameScript replaces the class ID comparison below;
        // otherwise two different scripts, both of class 114, would count as the same kind.
        if (entry != nullptr && gScriptHooks != nullptr && gScriptHooks->AppendScriptDependents != nullptr &&
            gScriptHooks->AppendScriptDependents(*entry, component, dependents, sameScript))
        {
            if (sameScript)
                ++sameKindCount;
        }
        else if (entryClassID == removedClassID)
            ++sameKindCount;
    }

    if (dependents.empty() || sameKindCount > 1)
    {
        if (error != nullptr)
            error->clear();
        return true;
    }

    if (error != nullptr)
    {
        std::string description;
        // Falls back to the class name when the component is no script behaviour or the hook has
        // no description for it.
        if (!(removedClassID == kMonoBehaviourClassID && gScriptHooks != nullptr &&
              gScriptHooks->DescribeScript != nullptr && gScriptHooks->DescribeScript(component, description)))
            description = component.GetClassName();
        *error = "Can't remove " + description + " because " + dependents + " depends on it";
    }
    return false;
}
