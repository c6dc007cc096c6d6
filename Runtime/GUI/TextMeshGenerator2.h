#pragma once
// The immediate-mode GUI's cache of laid-out texts. Until the GUI builds its cache, Flush runs an
// installable hook (nothing by default); fonts flush when their glyphs change.

class TextMeshGenerator2
{
public:
    // Discards every cached GUI text layout.
    static void Flush();
    // Null restores the do-nothing default.
    static void SetFlushHook(void (*hook)());
};
