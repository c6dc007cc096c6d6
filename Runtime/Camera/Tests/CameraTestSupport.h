#pragma once
// The classes the camera tests make (cameras, renderers, meshes, GUI elements, textures, fonts),
// registered once per test process with the message tables.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"

DECLARE_REGISTER_CLASS(Texture);
DECLARE_REGISTER_CLASS(Texture2D);

inline void RegisterCameraTestClassesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_Behaviour();
    RegisterClass_Transform();
    RegisterClass_Camera();
    RegisterClass_RenderManager();
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
    RegisterClass_MeshFilter();
    RegisterClass_Mesh();
    RegisterClass_Material();
    RegisterClass_RenderLayer();
    RegisterClass_GUILayer();
    RegisterClass_GUIElement();
    RegisterClass_GUITexture();
    RegisterClass_GUIText();
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Font();
    Object::InitializeClassRegistry();
    InitializeMessageIdentifiers();
    Object::CallClassInitCallbacks();
    InitializeMessageHandlers();
}
