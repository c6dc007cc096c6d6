#pragma once
// The engine's side of the shader language: its errors go to the engine log at the language's own
// file and line; programs, state objects and built-in values come from the running graphics device.
// Installed while the program starts; installing again (after a test's own host) restores it.

void InstallShaderLanguageHost();
