#pragma once
// The types live with the core types the engine shares with the shader library.
#include "External/CoreTypes/GfxDeviceTypes.h"
