#pragma once
// The component types a script class requires (its RequireComponent attributes, read through the
// engine assembly's attribute helper), and the hooks through which adding and removing components
// take script behaviours into account.

#include <vector>

typedef struct _MonoClass MonoClass;
class Component;

// The required classes of the script class in attribute order; null entries are skipped.
void GetRequiredComponentClasses(MonoClass* scriptClass, std::vector<MonoClass*>& out);
// True when the component is an instance of the managed class: the script instance's class for a
// script behaviour, else the managed class of the component's engine class.
bool IsComponentInstanceOfManagedClass(Component& component, MonoClass* klass);

// Installs the component-utility and removal hooks for script behaviours, or takes them out.
void InstallMonoBehaviourHooks();
void RemoveMonoBehaviourHooks();
