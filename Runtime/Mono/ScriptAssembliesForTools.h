#pragma once
// For the data tools that write serialized files: the managed runtime started on a data folder's
// "Managed" folder with the assemblies found there, so that script behaviours can be written with
// their fields, and the step that makes a described script asset usable by its behaviours.

#include <string>

class Object;

// True when the folder holds the engine API assembly.
bool HasScriptAssemblies(const std::string& managedFolder);
// Starts the runtime and loads "VemtaEngine.dll", then every other assembly of the folder in name
// order (after the list's placeholder entry); false with the reason in error. Script reference
// fields then keep references to objects of other files (SetScriptFieldsKeepUnresolvedReferences).
bool LoadScriptAssembliesForTools(const std::string& managedFolder, std::string& error);
// A script asset whose fields were just set resolves its class.
void PrepareScriptObjectForWriting(Object& object);
// A script behaviour whose script was just set gets a fresh script instance (its fields at the
// values the class's constructor gives them).
void RenewScriptInstanceForWriting(Object& object);
