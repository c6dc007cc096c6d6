#pragma once
// The type lives with the core types the engine shares with the shader library.
#include "External/CoreTypes/Vector4.h"
