// The kit's system callback: when the list of devices changes, the first device is taken.

#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

AudioKit::Result AudioSystemCallback(AudioKit::System* system, int type)
{
    if (type != AudioKit::kSystemCallbackDeviceListChanged)
        return AudioKit::kOK;
    int drivers = 0;
    AudioKit::Result result = system->GetNumDrivers(&drivers);
    if (result != AudioKit::kOK || drivers == 0)
        return result;
    result = system->SetDriver(0);
    if (result != AudioKit::kOK)
        ErrorString(FormatString("AudioKit failed to initialize default device...(%s)", AudioKit::GetErrorText(result)));
    return result;
}
