#pragma once
// The render loop's flag that consecutive objects share their per-object texture inputs (the lightmap, say);
// the fixed-function device skips re-applying texture stages only while it is set.

bool IsTextureInputCacheValid();
void SetTextureInputCacheValid(bool valid);
