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

static int Time_Get_Custom_PropFrameCount()
{
    return GetTimeManager().GetFrameCount();
}

static float Time_Get_Custom_PropRealtimeSinceStartup()
{
    return static_cast<float>(GetTimeManager().GetRealtimeSinceStartup());
}

void RegisterBindings_Time()
{
    RegisterInternalCall("VemtaEngine.Time::get_time", (const void*)&Time_Get_Custom_PropTime);
    RegisterInternalCall("VemtaEngine.Time::get_timeSinceLevelLoad", (const void*)&Time_Get_Custom_PropTimeSinceLevelLoad);
    RegisterInternalCall("VemtaEngine.Time::get_deltaTime", (const void*)&Time_Get_Custom_PropDeltaTime);
    RegisterInternalCall("VemtaEngine.Time::get_fixedDeltaTime", (const void*)&Time_Get_Custom_PropFixedDeltaTime);
    RegisterInternalCall("VemtaEngine.Time::get_timeScale", (const void*)&Time_Get_Custom_PropTimeScale);
    RegisterInternalCall("VemtaEngine.Time::get_frameCount", (const void*)&Time_Get_Custom_PropFrameCount);
    RegisterInternalCall("VemtaEngine.Time::get_realtimeSinceStartup",
                         (const void*)&Time_Get_Custom_PropRealtimeSinceStartup);
}
