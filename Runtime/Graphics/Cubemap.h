#pragma once
// Cubemap: a Texture2D of six square power-of-two faces, stored one after the other with their mip
// chains in the device's face order and uploaded as one cube texture.

#include "Runtime/Graphics/Texture2D.h"

class Cubemap : public Texture2D
{
    REGISTER_DERIVED_CLASS(Cubemap, Texture2D, 89)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Cubemap(BaseAllocator* allocator);

    int GetDimension() const override { return kTexDimCUBE; }
    // Six faces whatever imageCount says; refuses sides that are not powers of two or not square.
    bool InitTexture(int width, int height, int format, int flags = 0, int imageCount = 6) override;
    // Forces clamping; the pixels stay in memory.
    void UploadTexture(bool forceFullUpload) override;

protected:
    bool IsImageLayoutValid(std::string& reason) const override;
};

DECLARE_REGISTER_CLASS(Cubemap);
