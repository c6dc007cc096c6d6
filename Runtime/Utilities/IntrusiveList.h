#pragma once
// The list lives with the core types the engine shares with the shader library.
#include "External/CoreTypes/IntrusiveList.h"
