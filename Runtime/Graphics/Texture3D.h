#pragma once
// Texture3D: a volume texture whose slices are the images of a Texture2D (image count = depth),
// uploaded as one volume texture. It is made by code only and never read from files.

#include "Runtime/Graphics/Texture2D.h"

class Texture3D : public Texture2D
{
public:
    static constexpr int kClassID = 117;

    explicit Texture3D(BaseAllocator* allocator);
    int GetClassID() const override { return kClassID; }

    int GetDimension() const override { return kTexDim3D; }
    // Width, height and depth must each be a power of two.
    bool InitTexture(int width, int height, int format, int flags, int depth) override;
    void UploadTexture(bool forceFullUpload) override;
    int CountMipmaps() const;
};
