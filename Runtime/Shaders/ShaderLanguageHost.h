#pragma once
// The engine's side of the shader language: its errors go to the engine log at the language's own
// file and line. Installed once, before the language is first used.

void InstallShaderLanguageHost();
