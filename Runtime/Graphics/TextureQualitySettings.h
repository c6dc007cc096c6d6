#pragma once
// The texture settings that the quality level chooses for every texture: the anisotropy mode
// (0 off, 1 per texture, 2 forced on) with its global limits, and the mip limit. A change
// re-applies every texture's settings (the mode) or reloads every texture (the limit).

// Mode 0..2; nothing happens when unchanged.
void SetTextureAnisotropyMode(int mode);
int GetTextureAnisotropyMode();
// The anisotropy limits of the current mode (mode 0: 1 and 1; 1: 1 and 16; 2: 9 and 16).
int GetTextureAnisotropyMinimum();
int GetTextureAnisotropyMaximum();

// Number of top mip levels skipped; nothing happens when unchanged.
void SetTextureMipLimit(int limit);
int GetTextureMipLimit();

// How many times the texture settings were re-applied (tests).
int GetTextureSettingsApplyCount();
