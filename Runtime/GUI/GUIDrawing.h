#pragma once
// What everything the GUI draws goes through: three built-in materials whose shaders multiply their
// output by a 16 x 16 clip texture, and the clip rectangle that the texture's matrix maps onto the
// texture's opaque inside, so that the GUI clips without scissor rectangles under any GUI matrix.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class Material;
class Texture2D;

// Builds the clip texture and makes it the global "_GUIClipTexture" on the first call.
void InitializeGUIClipTexture();
Texture2D* GetGUIClipTexture();

Material* GetGUIClipMaterial();
Material* GetGUIBlitMaterial();
Material* GetGUITextMaterial();

// The current clip rectangle, in local GUI coordinates; an empty rectangle clips everything.
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();
// The texture-coordinate matrix of a clip rectangle.
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect);

// Forgets the materials and the texture (their objects are gone after a clean-up).
void ResetGUIDrawingResources();
