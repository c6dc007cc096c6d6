/*
 * Searches the assemblies in list order and returns the first match, so an earlier one hides a
 * same-named class in a later one.
 */
#include "Tools/GameContent/GameAssemblyClasses.h"

#include "Runtime/Mono/MonoManager.h"

MonoClass* FindGameClass(const std::vector<std::string>& assemblies, const std::string& className)
{
    MonoManager* manager = GetMonoManagerOrNull();
    for (size_t i = 1; manager && i < assemblies.size(); ++i)
        if (MonoClass* found = manager->GetMonoClass(className, "", assemblies[i]))
            return found;
    return nullptr;
}
