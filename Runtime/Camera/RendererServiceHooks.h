#pragma once
// What renderers tell the rest of the engine through its hooks: animation's visibility-culling
// link, visibility and materials, and a game object's bounds from its renderer or mesh filter.
// Installed as the engine's defaults when the renderer class is initialised.

void InstallRendererServiceHooks();
void UninstallRendererServiceHooks();
