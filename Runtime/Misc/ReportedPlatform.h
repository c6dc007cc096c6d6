#pragma once
// The platform value that scripts read (Application.platform): the phone player (8) unless the
// player was started with another one, so that the scripts' paths off the phone can be run too.

// The values scripts know, 0 .. 8.
bool IsKnownPlatformValue(long long value);
int GetReportedPlatform();
// Before scripts run.
void SetReportedPlatform(int platform);
