#pragma once
// The process-wide globals that engine modules expect before any engine code runs, made in one
// explicit step at the top of main, in their fixed order. Units that are not built yet add their
// rows when they are.

class MemoryPool;

// Runs once; later calls do nothing.
void InitializeEngineGlobals();
bool AreEngineGlobalsInitialized();

// The two shared node pools ("mempoolalloc") for the standard containers' 16-byte and 20-byte
// nodes; null before the first unit that needs them has made them.
MemoryPool* GetSharedNodePool16();
MemoryPool* GetSharedNodePool20();
