#pragma once
// The helpers live with the core types the engine shares with the shader library.
#include "External/CoreTypes/FloatConversion.h"
