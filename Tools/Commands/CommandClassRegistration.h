#pragma once
// The engine classes the command can write, registered once before any description is read.

void RegisterCommandClasses();
