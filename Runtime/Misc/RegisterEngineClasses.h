#pragma once
// The engine's native class table: registers every engine class with the class registry, once per
// process, before the registry is built.

// Sets the class-ID bound to 200 and calls each class's registration wrapper, in table order.
void RegisterEngineClassTable();
// The class IDs of the table, in order (whether or not each class is linked into this build).
const int* GetEngineClassTable(int* count);
