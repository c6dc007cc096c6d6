#include "Tools/Commands/CommandClassRegistration.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"

// Until the engine's own class list exists, the object-model classes that files hold today.
void RegisterCommandClasses()
{
    Object::SetMaxClassID(200);
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_Transform();
    Object::InitializeClassRegistry();
}
