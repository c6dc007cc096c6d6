#pragma once
// The shader language module's start-up and shutdown, and the state it keeps for the whole run: the
// global property sheet (the second source of every lookup), the global maximum LOD and the global
// fog mode that passes with fog mode -1 use.

namespace ShaderForm
{
class PropertySheet;

// Null while the module is not started.
PropertySheet* GetGlobalProperties();
int GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int lod);
// The render settings' fog mode while their fog is on, else 0 (read by every pass applied).
extern int gGlobalFogMode;
inline int GetGlobalFogMode()
{
    return gGlobalFogMode;
}
void SetGlobalFogMode(int mode);
bool IsShaderFormStarted();
}  // namespace ShaderForm

// Starts the module once: maximum LOD to the largest int, a new empty global sheet.
void InitShaderForm();
// Deletes the global sheet, frees the property names, tags and keywords, and clears the started
// flag so that a later InitShaderForm starts the module again.
void CleanupShaderForm();
