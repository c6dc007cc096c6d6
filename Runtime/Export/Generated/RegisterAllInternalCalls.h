#pragma once
// Registers every internal call of the engine once, after the root domain exists and before any
// script assembly is loaded.

void RegisterAllInternalCalls();
