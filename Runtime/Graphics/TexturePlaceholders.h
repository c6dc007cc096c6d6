#pragma once
// Placeholders until textures and fonts are built: the texture classes, the cubemap, the render
// texture and the font, registered under their own names and class IDs so that data files and the
// built-in resources validate.

#include "Runtime/BaseClasses/NamedObject.h"

class Texture : public NamedObject
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Texture, NamedObject, 27)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Texture(BaseAllocator* allocator) : NamedObject(allocator) {}
};

class Texture2D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture2D, Texture, 28)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Texture2D(BaseAllocator* allocator) : Texture(allocator) {}
};

class Cubemap : public Texture2D
{
    REGISTER_DERIVED_CLASS(Cubemap, Texture2D, 89)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Cubemap(BaseAllocator* allocator) : Texture2D(allocator) {}
};

class RenderTexture : public Texture
{
    REGISTER_DERIVED_CLASS(RenderTexture, Texture, 84)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit RenderTexture(BaseAllocator* allocator) : Texture(allocator) {}
};

class Font : public NamedObject
{
    REGISTER_DERIVED_CLASS(Font, NamedObject, 128)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Font(BaseAllocator* allocator) : NamedObject(allocator) {}
};

DECLARE_REGISTER_CLASS(Texture);
DECLARE_REGISTER_CLASS(Texture2D);
DECLARE_REGISTER_CLASS(Cubemap);
DECLARE_REGISTER_CLASS(RenderTexture);
DECLARE_REGISTER_CLASS(Font);
