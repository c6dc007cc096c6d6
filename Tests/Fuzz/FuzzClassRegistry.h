#pragma once
// Fuzz targets that make engine objects without the rest of the engine: the class table, once per
// process, and for targets that wake objects of any class, the shader module.

#include "External/shaderform/Library/ShaderFormModule.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Shaders/ShaderLanguageHost.h"

inline void RegisterFuzzClassesOnce()
{
    static const bool registered = []() {
        RegisterEngineClassTable();
        Object::InitializeClassRegistry();
        return true;
    }();
    (void)registered;
}

// The graphics start-up starts the shader module before any file is read: render settings and
// materials keep their values in its global property sheet when they wake.
inline void StartShaderModuleOnce()
{
    static const bool started = []() {
        InstallShaderLanguageHost();
        InitShaderForm();
        return true;
    }();
    (void)started;
}
