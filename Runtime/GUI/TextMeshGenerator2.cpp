#include "Runtime/GUI/TextMeshGenerator2.h"

namespace
{
void (*gFlushHook)() = nullptr;
}

void TextMeshGenerator2::Flush()
{
    if (gFlushHook)
        gFlushHook();
}

void TextMeshGenerator2::SetFlushHook(void (*hook)())
{
    gFlushHook = hook;
}
