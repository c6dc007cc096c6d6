#include "Tools/Commands/CommandClassRegistration.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/RegisterEngineClasses.h"

// The engine's own class table, so that every engine class can be written.
void RegisterCommandClasses()
{
    RegisterEngineClassTable();
    Object::InitializeClassRegistry();
}
