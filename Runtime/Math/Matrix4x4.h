#pragma once
// The type lives with the core types the engine shares with the shader library.
#include "External/CoreTypes/Matrix4x4.h"
