#pragma once
// The process-wide globals that engine modules expect before any engine code runs, made in one
// explicit step at the top of main, in their fixed order. Units that are not built yet add their
// rows when they are.

// Runs once; later calls do nothing.
void InitializeEngineGlobals();
bool AreEngineGlobalsInitialized();
