/*
 * Keeps one global platform number; the setter stores any int, so a caller tests the range first.
 */
#include "Runtime/Misc/ReportedPlatform.h"

namespace
{
const int kPhonePlayer = 8;
int gReportedPlatform = kPhonePlayer;
}

bool IsKnownPlatformValue(long long value) { return value >= 0 && value <= kPhonePlayer; }

int GetReportedPlatform() { return gReportedPlatform; }

void SetReportedPlatform(int platform) { gReportedPlatform = platform; }
