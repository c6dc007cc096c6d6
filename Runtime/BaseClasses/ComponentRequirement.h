#pragma once
// Which component classes need another class on the same game object, and which may occur more
// than once; built from the class registry on the first query. CanRemoveComponent applies them.

#include <string>
#include <vector>

class Component;

// The class IDs the class requires, ascending; empty for a class without requirements.
const std::vector<int>& GetComponentRelationList(int classID);
// True when several components of exactly this class may sit on one game object.
bool DoesComponentAllowMultiple(int classID);

// True when the component may be removed from its game object; otherwise the error text (when
// given) says which components depend on it.
bool CanRemoveComponent(Component& component, std::string* error);

// What the scripting layer adds for script behaviours (class 114). Without it, script behaviours
// take part in CanRemoveComponent like any other component.
struct ScriptRequirementHooks
{
    // For an entry that is a script behaviour with a script class: appends "<class> (Script)",
    // separated by ", ", to dependents for each component type its script requires of which
    // removed is an instance, sets sameScript when removed is a script of the same class, and
    // answers true. False when the entry has no script class.
    bool (*AppendScriptDependents)(Component& entry, Component& removed, std::string& dependents,
                                   bool& sameScript);
    // For a script behaviour with a script: its description ("<script name> (Script)") and true.
    bool (*DescribeScript)(Component& component, std::string& description);
};
void SetScriptRequirementHooks(const ScriptRequirementHooks* hooks);
