#pragma once
// Whole families of graphics objects dropping and rebuilding their GPU side (after a context change).

void ReloadAllTextures();
void ReloadAllShaders();
// Makes the back buffer active and has every render texture release and rebuild its surfaces.
void ReleaseAllRenderTextures();
