#pragma once
// Placeholders until render textures and fonts are built: registered under their own names and
// class IDs so that data files and the built-in resources validate. The render texture has no
// device surfaces and no pixels.

#include "Runtime/Graphics/RenderTexture.h"

class Font : public NamedObject
{
    REGISTER_DERIVED_CLASS(Font, NamedObject, 128)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Font(BaseAllocator* allocator) : NamedObject(allocator) {}
};

DECLARE_REGISTER_CLASS(Font);
