#pragma once
// Placeholders until render textures and fonts are built: registered under their own names and
// class IDs so that data files and the built-in resources validate. The render texture has no
// device surfaces and no pixels.

#include "Runtime/Graphics/Texture.h"

class RenderTexture : public Texture
{
    REGISTER_DERIVED_CLASS(RenderTexture, Texture, 84)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit RenderTexture(BaseAllocator* allocator) : Texture(allocator) {}

    int GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return 0; }
    int GetDataHeight() const override { return 0; }
    void ReloadToGfxDevice() override {}
};

class Font : public NamedObject
{
    REGISTER_DERIVED_CLASS(Font, NamedObject, 128)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Font(BaseAllocator* allocator) : NamedObject(allocator) {}
};

DECLARE_REGISTER_CLASS(RenderTexture);
DECLARE_REGISTER_CLASS(Font);
