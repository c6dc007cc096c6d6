// Internal calls of VemtaEngine.ParticleEmitter: the emit flag.

#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"

#include <mono/metadata/object.h>

// Switches emission on or off; an emitter that does not resolve is skipped, and a nonzero managed
// boolean counts as true, whatever its exact value.
static void ParticleEmitter_Set_Custom_PropEmit(MonoObject* self, MonoBoolean value)
{
    if (ParticleEmitter* emitter = ObjectFromScriptingAs<ParticleEmitter>(self))
        emitter->SetEmit(value != 0);
}

void RegisterBindings_ParticleEmitter()
{
    RegisterInternalCall<&ParticleEmitter_Set_Custom_PropEmit>("VemtaEngine.ParticleEmitter::set_emit");
}
