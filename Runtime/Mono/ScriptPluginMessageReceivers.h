#pragma once
// The scripting side of the plug-in message bridge: a queued message calls the method of that name
// on the scripts of its game object, with its argument made into a boxed number, a string or an
// object array. Installed while the managed runtime runs.

void InstallScriptPluginMessageReceivers();
void UninstallScriptPluginMessageReceivers();
