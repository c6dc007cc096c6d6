/*
 * Holds the module's process-wide state and its start and stop. InitShaderForm must run before the
 * global sheet is used, and CleanupShaderForm takes everything down so that a new start begins
 * with an empty sheet.
 */
#include "External/shaderform/Library/ShaderFormModule.h"

#include <climits>

#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "External/shaderform/Library/ShaderTags.h"

namespace
{
bool gStarted = false;
ShaderForm::PropertySheet* gGlobalProperties = nullptr;
int gGlobalMaximumLOD = INT_MAX;
}  // namespace

namespace ShaderForm
{
PropertySheet* GetGlobalProperties()
{
    return gGlobalProperties;
}

int GetGlobalMaximumLOD()
{
    return gGlobalMaximumLOD;
}

void SetGlobalMaximumLOD(int lod)
{
    gGlobalMaximumLOD = lod;
}

int gGlobalFogMode = 0;

void SetGlobalFogMode(int mode)
{
    gGlobalFogMode = mode;
}

bool IsShaderFormStarted()
{
    return gStarted;
}
}  // namespace ShaderForm

void InitShaderForm()
{
    // A repeated start keeps the existing sheet and the LOD limit already set.
    if (gStarted)
        return;
    gStarted = true;
    gGlobalMaximumLOD = INT_MAX;
    gGlobalProperties = new ShaderForm::PropertySheet();
}

void CleanupShaderForm()
{
    // The global pointer is cleared before the delete, so GetGlobalProperties never returns a
    // sheet that is being destroyed.
    ShaderForm::PropertySheet* sheet = gGlobalProperties;
    gGlobalProperties = nullptr;
    delete sheet;
    FastPropertyName::CleanupNames();
    ClearShaderTags();
    CleanupShaderKeywords();
    gStarted = false;
}
