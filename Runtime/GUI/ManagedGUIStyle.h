#pragma once
// The fields of the managed GUIStyle, GUIStyleState and RectOffset that the engine reads, as they lie
// behind the managed object header (checked at assembly load against the engine assembly).

#include <cstdint>

typedef struct _MonoObject MonoObject;

struct ManagedGUIStyleFields
{
    void* nativeStyle;
    MonoObject* name;
    MonoObject* states[8];
    MonoObject* offsets[4];  // border, padding, margin, overflow
    MonoObject* font;
    std::int32_t imagePosition;
    std::int32_t alignment;
    std::uint8_t wordWrap;  // one byte: a managed bool
    std::int32_t textClipping;
    float contentOffset[2];
    float clipOffset[2];
    float fixedWidth;
    float fixedHeight;
    std::int32_t fontSize;
    std::int32_t fontStyle;
};

struct ManagedGUIStyleStateFields
{
    MonoObject* background;
    float textColor[4];
};

struct ManagedRectOffsetFields
{
    std::int32_t left, right, top, bottom;
};

template <class Fields>
Fields* GetManagedFields(MonoObject* object)
{
    return reinterpret_cast<Fields*>(reinterpret_cast<char*>(object) + 2 * sizeof(void*));
}
