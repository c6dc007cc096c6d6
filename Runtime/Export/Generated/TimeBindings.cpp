// Internal calls of VemtaEngine.Time: the time manager's clock, read as floats.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Misc/TimeManager.h"

static float Time_Get_Custom_PropTime()
{
    return static_cast<float>(GetTimeManager().GetCurTime());
}

static float Time_Get_Custom_PropTimeSinceLevelLoad()
{
    return GetTimeManager().GetTimeSinceLevelLoad();
}

static float Time_Get_Custom_PropDeltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

static float Time_Get_Custom_PropFixedDeltaTime()
{
    return GetTimeManager().GetFixedDeltaTime();
}

static float Time_Get_Custom_PropTimeScale()
{
    return GetTimeManager().GetTimeScale();
}

// Scripts read the frame count many times a frame: they keep this address and read the cell the
// time manager writes, without a call each time. It touches no engine state and never moves.
static const int* Time_CUSTOM_INTERNAL_GetFrameCountCell()
{
    return TimeManager::GetPublishedFrameCount();
}

static float Time_Get_Custom_PropRealtimeSinceStartup()
{
    return static_cast<float>(GetTimeManager().GetRealtimeSinceStartup());
}

void RegisterBindings_Time()
{
    RegisterInternalCall<&Time_Get_Custom_PropTime>("VemtaEngine.Time::get_time");
    RegisterInternalCall<&Time_Get_Custom_PropTimeSinceLevelLoad>("VemtaEngine.Time::get_timeSinceLevelLoad");
    RegisterInternalCall<&Time_Get_Custom_PropDeltaTime>("VemtaEngine.Time::get_deltaTime");
    RegisterInternalCall<&Time_Get_Custom_PropFixedDeltaTime>("VemtaEngine.Time::get_fixedDeltaTime");
    RegisterInternalCall<&Time_Get_Custom_PropTimeScale>("VemtaEngine.Time::get_timeScale");
    RegisterThreadSafeInternalCall<&Time_CUSTOM_INTERNAL_GetFrameCountCell>("VemtaEngine.Time::INTERNAL_GetFrameCountCell");
    RegisterInternalCall<&Time_Get_Custom_PropRealtimeSinceStartup>("VemtaEngine.Time::get_realtimeSinceStartup");
}
