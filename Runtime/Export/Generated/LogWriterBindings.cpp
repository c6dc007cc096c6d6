// The internal call behind VemtaEngine.VemtaLogWriter: text that scripts write to the console goes
// to the engine's console log, verbatim.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

static void VemtaLogWriter_CUSTOM_WriteStringToVemtaLog(MonoString* text)
{
    if (text == nullptr)
        return;
    PrintConsole("%s", StringFromScripting(text).c_str());
}

void RegisterBindings_LogWriter()
{
    RegisterThreadSafeInternalCall<&VemtaLogWriter_CUSTOM_WriteStringToVemtaLog>("VemtaEngine.VemtaLogWriter::WriteStringToVemtaLog");
}
