// Internal calls of the immediate-mode GUI: the global GUI state (depth, enabled flag, colours,
// materials), the clip stack, style drawing and measuring, the GUI manager's keyboard and mouse
// bookkeeping, control-ID lists, the built-in skin and the copy buffer.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDrawing.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/ManagedGUIEvent.h"
#include "Runtime/GUI/ManagedGUIStyle.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/LiveNativeRecords.h"
#include "Runtime/Mono/MonoGCHandle.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectConverters.h"
#include "Runtime/Shaders/Material.h"

#include <mono/metadata/object.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

namespace
{
// The skin is looked up by this name together with the MonoBehaviour class ID, so both must match
// the built-in resource.
const char* const kBuiltinSkinName = "GameSkin/GameSkin.guiskin";
const int kMonoBehaviourClassID = 114;
const int kFontClassID = 128;
const int kSkinSlots = 3;

// Plain process memory holds the copied text; the calls here exchange nothing with the platform's
// clipboard.
std::string gCopyBuffer;
// Instance IDs rather than pointers, with 0 for an empty slot. A skin destroyed later is then
// found missing when the ID is resolved, instead of leaving a dangling pointer.
int gSkinSlots[kSkinSlots] = {0, 0, 0};

// Gives the GUI code a view of a managed string without copying it. The view does not own the
// characters, so it must not be kept beyond the call that received the string.
UTF16View ViewOf(MonoString* text)
{
    UTF16View view;
    // A null string leaves the view as constructed, so callers need no test of their own.
    if (text != nullptr)
    {
        view.text = reinterpret_cast<const std::uint16_t*>(mono_string_chars(text));
        // The length counts UTF-16 units, not characters: a symbol outside the basic plane counts
        // as 2.
        view.length = mono_string_length(text);
    }
    return view;
}

// The image is optional in each style call, so null, a destroyed texture or an object of another
// class means no image and raises nothing.
Texture* TextureOf(MonoObject* image)
{
    Object* object = ScriptingWrapperToObject(image, Texture::GetClassIDStatic());
    return object != nullptr ? static_cast<Texture*>(object) : nullptr;
}

// Expects four consecutive floats in red, green, blue, alpha order, as the managed state fields
// hold them.
ColorRGBAf ToColor(const float* rgba)
{
    return ColorRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Reads the ID stored in the wrapper without resolving the object. That lets Internal_ApplyToCache
// use it off the main thread, and a destroyed object still yields its ID.
int InstanceIDOf(MonoObject* wrapper)
{
    return wrapper != nullptr ? GetScriptingObjectInstanceID(wrapper) : 0;
}

// May be null, so each caller tests it. Without a manager the getters answer 0 or false and the
// setters do nothing; no exception is raised.
GUIManager* Manager()
{
    return GetGUIManagerPtr();
}

// --- GUI ---

int GUI_CUSTOM_get_depth()
{
    return Manager() != nullptr ? Manager()->GetCurrentDepth() : 0;
}

void GUI_CUSTOM_set_depth(int depth)
{
    if (Manager() != nullptr)
        Manager()->SetCurrentDepth(depth);
}

// Writes the shared drawing state directly, so it works without a GUI manager.
void GUI_CUSTOM_Internal_SetEnabled(MonoBoolean enabled)
{
    GetGUIDrawingState().enabled = enabled != 0;
}

// Replaces all three tints in the shared drawing state together, so managed code must pass the
// current value even for a colour that did not change. The pointers are read without a null test.
void GUI_CUSTOM_INTERNAL_CALL_Internal_UpdateColors(const ColorRGBAf* color, const ColorRGBAf* backgroundColor,
                                                    const ColorRGBAf* contentColor)
{
    GUIDrawingState& state = GetGUIDrawingState();
    state.color = *color;
    state.backgroundColor = *backgroundColor;
    state.contentColor = *contentColor;
}

MonoObject* GUI_CUSTOM_get_blitMaterial()
{
    return ObjectToScripting(GetGUIBlitMaterial());
}

// The managed name says blend, but the material handed out is the one used for GUI clipping.
MonoObject* GUI_CUSTOM_get_blendMaterial()
{
    return ObjectToScripting(GetGUIClipMaterial());
}

void GUI_CUSTOM_InitializeGUIClipTexture()
{
    InitializeGUIClipTexture();
}

MonoBoolean GUI_CUSTOM_get_usePageScrollbars()
{
    // A fixed answer, independent of any state.
    return 1;
}

// Does nothing in this build, but the managed method still needs a function to bind to.
void GUI_CUSTOM_InternalRepaintEditorWindow()
{
}

// --- GUIClip ---

void GUIClip_CUSTOM_Begin(MonoObject* event, int type)
{
    // The clip calls turn the managed event into its native record and work on one shared clip
    // state. Begin, Push, Pop and End act on that same state, so their order across calls matters.
    GetGUIClipState().Begin(GetManagedEventRecord(event), type);
}

// The rectangle and both offsets arrive by pointer and are handed on by reference, so they must
// not be null.
void GUIClip_CUSTOM_INTERNAL_CALL_Push(MonoObject* event, int type, const Rectf* rect, const Vector2f* scrollOffset,
                                       const Vector2f* renderOffset, MonoBoolean resetOffset)
{
    GetGUIClipState().Push(GetManagedEventRecord(event), type, *rect, *scrollOffset, *renderOffset, resetOffset != 0);
}

void GUIClip_CUSTOM_Pop(MonoObject* event, int type)
{
    GetGUIClipState().Pop(GetManagedEventRecord(event), type);
}

void GUIClip_CUSTOM_End(int type)
{
    GetGUIClipState().End(type);
}

void GUIClip_CUSTOM_EndThroughException()
{
    // Separate from End and without an event type, for leaving the clip state after a GUI pass was
    // cut short by an exception.
    GetGUIClipState().EndThroughException();
}

Matrix4x4f GUIClip_CUSTOM_GetMatrix()
{
    return GetGUIClipState().GetMatrix();
}

// Takes the event as well as the matrix, unlike GetMatrix, which only reads the clip state.
void GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix(MonoObject* event, int type, const Matrix4x4f* matrix)
{
    GetGUIClipState().SetMatrix(GetManagedEventRecord(event), type, *matrix);
}

// Converts in place: the pointer is both input and output. The two unclip calls below work the
// same way in the other direction.
void GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2(Vector2f* point)
{
    *point = GetGUIClipState().ClipPoint(*point);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2(Vector2f* point)
{
    *point = GetGUIClipState().UnclipPoint(*point);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Rect(Rectf* rect)
{
    *rect = GetGUIClipState().UnclipRect(*rect);
}

void GUIClip_CUSTOM_INTERNAL_GetAbsoluteMousePosition(Vector2f* position)
{
    *position = GetGUIClipState().GetAbsoluteMousePosition();
}

MonoBoolean GUIClip_CUSTOM_get_enabled()
{
    return GetGUIClipState().GetEnabled() ? 1 : 0;
}

// --- GUIStyle ---

GUIStyle* StyleOf(void* pointer)
{
    return static_cast<GUIStyle*>(pointer);
}

// One registry for all style records. Init adds to it and DeleteStyle removes from it, so a record
// must not be freed by a plain delete elsewhere. A local static is built on first use, and the
// language makes that construction thread-safe.
LiveNativeRecords<GUIStyle>& GetLiveStyles()
{
    static LiveNativeRecords<GUIStyle> styles;
    return styles;
}

// Styles read from a level or skin are built on the loading thread, so a record may be written there
// while the main thread draws with others. Each record is written and copied under its lock.
std::mutex& StyleLock(const void* record)
{
    // A small fixed pool instead of a mutex in each record, which also keeps the record copyable.
    // Two records may share a lock; that costs some waiting but stays correct as long as no thread
    // holds two of these locks at once.
    static std::mutex locks[16];
    // Dividing by the alignment drops address bits that are the same in each record. With an
    // alignment of 8, address 0x1008 gives 513 and lock 1, while 0x1010 gives 514 and lock 2.
    return locks[(reinterpret_cast<std::uintptr_t>(record) / alignof(GUIStyle)) % 16];
}

// A copy of the record to draw or measure with; false when the managed style has none.
bool CopyStyle(void* target, GUIStyle& copy)
{
    // A null record leaves the copy as the caller constructed it.
    if (target == nullptr)
        return false;
    // Held only for the copy. The slow measuring and drawing then run on the caller's own copy
    // without blocking the loading thread.
    std::lock_guard<std::mutex> lock(StyleLock(target));
    copy = *StyleOf(target);
    return true;
}

// Calling it again keeps the existing record, so nothing leaks and pointers already held by
// managed code stay valid.
void GUIStyle_CUSTOM_Init(MonoObject* self)
{
    ManagedGUIStyleFields* fields = GetManagedFields<ManagedGUIStyleFields>(self);
    if (fields->nativeStyle == nullptr)
        fields->nativeStyle = GetLiveStyles().Adopt(new GUIStyle());
}

// Has the void pointer signature that RunOnMainThreadOrQueue expects, and takes the record out of
// the registry as it frees it.
void DeleteStyle(void* style)
{
    GetLiveStyles().Delete(StyleOf(style));
}

void GUIStyle_CUSTOM_Cleanup(MonoObject* self)
{
    ManagedGUIStyleFields* fields = GetManagedFields<ManagedGUIStyleFields>(self);
    void* style = fields->nativeStyle;
    // Cleared before the delete is arranged, so a second Cleanup finds null and cannot free the
    // record twice.
    fields->nativeStyle = nullptr;
    // Reached from the finalizer thread too: the record is freed on the main thread.
    if (style != nullptr)
        RunOnMainThreadOrQueue(&DeleteStyle, style);
}

// Copies the managed style's fields into its native record, which is what drawing and measuring
// read. Managed changes have no effect on drawing until this runs. It may run on the loading
// thread, so it stores instance IDs and resolves no objects.
void GUIStyle_CUSTOM_Internal_ApplyToCache(MonoObject* self)
{
    ManagedGUIStyleFields* fields = GetManagedFields<ManagedGUIStyleFields>(self);
    GUIStyle* record = StyleOf(fields->nativeStyle);
    if (record == nullptr)
        return;
    // A missing state or offset leaves the record as it was.
    for (MonoObject* state : fields->states)
        if (state == nullptr)
            return RaiseNullReferenceException();
    // Both checks come before any value is built, because the loops below read through these
    // references without testing them.
    for (MonoObject* offset : fields->offsets)
        if (offset == nullptr)
            return RaiseNullReferenceException();
    // Built aside and stored at once, so that no copy ever sees half of the new values.
    GUIStyle values;
    // Starting from the current record keeps the value of any member not assigned below. The lock
    // is released again when this call returns; it must be, since the store at the end takes the
    // same lock and std::mutex cannot be locked twice by one thread.
    CopyStyle(record, values);
    GUIStyle* style = &values;
    // The managed states are matched to the native ones by index, so both sides must keep the same
    // order.
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        const ManagedGUIStyleStateFields* state = GetManagedFields<ManagedGUIStyleStateFields>(fields->states[i]);
        style->states[i].background = InstanceIDOf(state->background);
        style->states[i].textColor = ToColor(state->textColor);
    }
    // The order of this table must match that of the managed offsets array: border, padding,
    // margin, overflow. Swapping two entries would silently exchange their values.
    GUIRectOffset* targets[4] = {&style->border, &style->padding, &style->margin, &style->overflow};
    for (int i = 0; i < 4; ++i)
    {
        const ManagedRectOffsetFields* offset = GetManagedFields<ManagedRectOffsetFields>(fields->offsets[i]);
        *targets[i] = GUIRectOffset{offset->left, offset->right, offset->top, offset->bottom};
    }
    // No font gives ID 0.
    style->font = InstanceIDOf(fields->font);
    style->imagePosition = fields->imagePosition;
    style->alignment = fields->alignment;
    // Normalises the managed byte to 0 or 1 for the record.
    style->wordWrap = fields->wordWrap != 0 ? 1 : 0;
    style->clipping = fields->textClipping;
    style->contentOffset = Vector2f(fields->contentOffset[0], fields->contentOffset[1]);
    style->clipOffset = Vector2f(fields->clipOffset[0], fields->clipOffset[1]);
    style->fixedWidth = fields->fixedWidth;
    style->fixedHeight = fields->fixedHeight;
    style->fontSize = fields->fontSize;
    style->fontStyle = fields->fontStyle;
    // Taken only once all values are ready, so readers wait just for the assignment.
    std::lock_guard<std::mutex> lock(StyleLock(record));
    *record = values;
}

// The measuring and drawing calls below share one pattern: copy the record under its lock, then
// work on the copy. A style without a record measures as zero and draws nothing, and no exception
// is raised.
void GUIStyle_CUSTOM_Internal_CalcSize(void* target, MonoString* text, MonoObject* image, Vector2f* size)
{
    GUIStyle style;
    *size = CopyStyle(target, style) ? style.CalcSize(ViewOf(text), TextureOf(image)) : Vector2f(0.0f, 0.0f);
}

float GUIStyle_CUSTOM_Internal_CalcHeight(void* target, MonoString* text, MonoObject* image, float width)
{
    GUIStyle style;
    return CopyStyle(target, style) ? style.CalcHeight(ViewOf(text), TextureOf(image), width) : 0.0f;
}

// Both outputs are set to 0 first, so they are defined even when the style has no record.
void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(void* target, MonoString* text, MonoObject* image, float* minWidth,
                                              float* maxWidth)
{
    *minWidth = *maxWidth = 0.0f;
    GUIStyle style;
    if (CopyStyle(target, style))
        style.CalcMinMaxWidth(ViewOf(text), TextureOf(image), *minWidth, *maxWidth);
}

float GUIStyle_CUSTOM_Internal_GetLineHeight(void* target)
{
    GUIStyle style;
    return CopyStyle(target, style) ? style.GetLineHeight() : 0.0f;
}

void GUIStyle_CUSTOM_Internal_Draw(void* target, const Rectf* position, MonoString* text, MonoObject* image,
                                   MonoBoolean isHover, MonoBoolean isActive, MonoBoolean on,
                                   MonoBoolean hasKeyboardFocus)
{
    GUIStyle style;
    // Text and image are converted only after the copy succeeded, and either may be missing.
    if (CopyStyle(target, style))
        style.Draw(*position, ViewOf(text), TextureOf(image), isHover, isActive, on, hasKeyboardFocus);
}

// The native method takes the arguments in another order: the selection range and colours move
// behind the state flags. Since first, last and the flags convert to one another silently, the
// compiler would not catch a mix-up.
void GUIStyle_CUSTOM_Internal_DrawWithTextSelection(void* target, const Rectf* position, MonoString* text,
                                                    MonoObject* image, int first, int last,
                                                    const ColorRGBAf* cursorColor, const ColorRGBAf* selectionColor,
                                                    MonoBoolean isHover, MonoBoolean isActive, MonoBoolean on,
                                                    MonoBoolean hasKeyboardFocus, MonoBoolean asComposition)
{
    GUIStyle style;
    if (CopyStyle(target, style))
        style.DrawWithTextSelection(*position, ViewOf(text), TextureOf(image), isHover, isActive, on, hasKeyboardFocus,
                                    asComposition, first, last, *cursorColor, *selectionColor);
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor(void* target, const Rectf* position, MonoString* text,
                                                       MonoObject* image, int index, const ColorRGBAf* cursorColor)
{
    GUIStyle style;
    if (CopyStyle(target, style))
        style.DrawCursor(*position, ViewOf(text), TextureOf(image), index, *cursorColor);
}

// Maps a string index to a pixel position; the next function maps a pixel back to an index. Both
// need the same rectangle, text and image to agree with each other.
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, const Rectf* position,
                                                                   MonoString* text, MonoObject* image, int index,
                                                                   Vector2f* pixel)
{
    GUIStyle style;
    *pixel = CopyStyle(target, style) ? style.GetCursorPixelPosition(*position, ViewOf(text), TextureOf(image), index)
                                      : Vector2f(0.0f, 0.0f);
}

int GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex(void* target, const Rectf* position, MonoString* text,
                                                                MonoObject* image, const Vector2f* pixel)
{
    GUIStyle style;
    // Index 0 is also the answer for a style without a record, so it cannot be told apart from a
    // hit at the start of the text.
    return CopyStyle(target, style) ? style.GetCursorStringIndex(*position, ViewOf(text), TextureOf(image), *pixel) : 0;
}

// The offset is the time of the last input, so the cursor's blinking can restart from the latest
// key or click.
float GUIStyle_CUSTOM_Internal_GetCursorFlashOffset()
{
    return Manager() != nullptr ? Manager()->GetLastInputTime() : 0.0f;
}

// Null, a destroyed font or an object of another class passes null on as the default font.
void GUIStyle_CUSTOM_SetDefaultFont(MonoObject* font)
{
    SetGUIDefaultFont(static_cast<Font*>(ScriptingWrapperToObject(font, kFontClassID)));
}

float GUISettings_CUSTOM_Internal_GetCursorFlashSpeed()
{
    return 2.0f;
}

// --- GUIUtility ---

int GUIUtility_CUSTOM_GetKeyboardDirection()
{
    return Manager() != nullptr ? Manager()->GetKeyboardDirection() : 0;
}

void GUIUtility_CUSTOM_SetKeyboardDirection(int direction)
{
    if (Manager() != nullptr)
        Manager()->SetKeyboardDirection(direction);
}

// Stores which script owns the keyboard; CurrentScriptHasKeyboardFocus compares against this ID.
void GUIUtility_CUSTOM_SetKeyboardScriptInstanceID(int instanceID)
{
    if (Manager() != nullptr)
        Manager()->SetKeyboardControlScript(instanceID);
}

MonoBoolean GUIUtility_CUSTOM_CurrentScriptHasKeyboardFocus()
{
    GUIManager* manager = Manager();
    // With no script being processed the answer is false even if the stored ID is 0. Comparing IDs
    // rather than pointers also copes with an owner that has since been destroyed.
    return manager != nullptr && manager->GetCurrentBehaviour() != nullptr &&
           manager->GetCurrentBehaviour()->GetInstanceID() == manager->GetKeyboardControlScript();
}

void GUIUtility_CUSTOM_SetHasKeyboardControl(MonoBoolean)
{
    if (Manager() != nullptr)
        Manager()->SetHasKeyboardControl();
}

MonoBoolean GUIUtility_CUSTOM_GetMouseUsed()
{
    return Manager() != nullptr && Manager()->GetMouseUsed();
}

void GUIUtility_CUSTOM_SetMouseUsed(MonoBoolean used)
{
    if (Manager() != nullptr)
        Manager()->SetMouseUsed(used != 0);
}

void GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent(MonoBoolean value)
{
    if (Manager() != nullptr)
        Manager()->SetDidGUIWindowsEatLastEvent(value != 0);
}

MonoObject* GUIUtility_CUSTOM_GetInGameWindowsIDList()
{
    return GetGUIWindowsIDList();
}

// Text field state lives in the input manager, not the GUI manager, so this group tests a
// different pointer. Without one, reads give false, zero or an empty string and writes are
// dropped.
MonoBoolean GUIUtility_CUSTOM_get_textFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetTextFieldInput();
}

void GUIUtility_CUSTOM_set_textFieldInput(MonoBoolean value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(value != 0);
}

void GUIUtility_CUSTOM_INTERNAL_get_textFieldCursorPos(Vector2f* position)
{
    *position = Vector2f(0.0f, 0.0f);
    if (InputManager* input = GetInputManagerPtr())
        input->GetTextFieldCursorPos(&position->x, &position->y);
}

void GUIUtility_CUSTOM_INTERNAL_set_textFieldCursorPos(const Vector2f* position)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldCursorPos(position->x, position->y);
}

MonoString* GUIUtility_CUSTOM_get_compositionString()
{
    InputManager* input = GetInputManagerPtr();
    // Without an input manager scripts get an empty string and not null, so they can use its
    // length directly.
    return StringToScripting(input != nullptr ? input->GetCompositionString() : std::string());
}

MonoString* GUIUtility_CUSTOM_get_systemCopyBuffer()
{
    return StringToScripting(gCopyBuffer);
}

void GUIUtility_CUSTOM_set_systemCopyBuffer(MonoString* text)
{
    // Assigning null empties the buffer, and reading it back then gives an empty string.
    gCopyBuffer = text != nullptr ? StringFromScripting(text) : std::string();
}

MonoObject* GUIUtility_CUSTOM_Internal_LoadSkin(int index)
{
    // Valid indices are 0 to 2; others return null without an exception.
    if (index < 0 || index >= kSkinSlots)
        return nullptr;
    // Looked up once: a resource file without the skin reports it once, not in every GUI pass.
    static bool lookedUp = false;
    if (!lookedUp)
    {
        // Set before the lookup so that a failed one also counts as done. The flag is a plain bool
        // without a lock, which is one reason this call is not registered as thread-safe.
        lookedUp = true;
        Object* skin = GetBuiltinResourceManager().GetBuiltinResource(kMonoBehaviourClassID, kBuiltinSkinName);
        // Only slot 0 is filled here; a skin that was not found leaves it at 0.
        gSkinSlots[0] = skin != nullptr ? skin->GetInstanceID() : 0;
    }
    MonoBehaviour* skin = PPtr<MonoBehaviour>::FromInstanceID(gSkinSlots[index]).Resolve();
    // Scripts need the managed instance of the skin's script object, not a wrapper made for the
    // native one.
    return skin != nullptr ? skin->GetInstance() : nullptr;
}

void GUIUtility_CUSTOM_Internal_ExitGUI()
{
}

// --- IDList ---

void IDList_CUSTOM_ResetIdx(void* record)
{
    // A null record means the behaviour that owned the control IDs is gone. Each of the three list
    // calls raises and returns before touching it.
    if (record == nullptr)
        return RaiseNullReferenceExceptionFormatted("ResetIDx accessing GUI state from destroyed monobehaviour");
    static_cast<GUIControlIDRecord*>(record)->ResetIndex();
}

int IDList_CUSTOM_CalculateNextFromHintList(void* record, int hint)
{
    if (record == nullptr)
    {
        RaiseNullReferenceExceptionFormatted("CalculateNextFromHintList accessing GUI state from destroyed monobehaviour");
        // Only fills the return value; the exception is what the script sees.
        return 0;
    }
    // The hint list is searched from the record's current position, so the result depends on
    // earlier calls in the same pass and on ResetIdx having started it.
    return static_cast<GUIControlIDRecord*>(record)->CalculateNextFromHintList(hint);
}

void IDList_CUSTOM_Internal_SkipToControlID(void* record, int controlID)
{
    if (record == nullptr)
        return RaiseNullReferenceExceptionFormatted("SkipToControlID accessing GUI state from destroyed monobehaviour");
    static_cast<GUIControlIDRecord*>(record)->SkipToControlID(controlID);
}
} // namespace

void RegisterBindings_GUI()
{
    // Names must match the managed declarations exactly. Calls bound with RegisterInternalCall use
    // shared GUI state without locks; only functions that keep to the rules noted at the style
    // calls below may use the thread-safe variant.
    RegisterInternalCall<&GUI_CUSTOM_get_depth>("VemtaEngine.GUI::get_depth");
    RegisterInternalCall<&GUI_CUSTOM_set_depth>("VemtaEngine.GUI::set_depth");
    RegisterInternalCall<&GUI_CUSTOM_Internal_SetEnabled>("VemtaEngine.GUI::Internal_SetEnabled");
    RegisterInternalCall<&GUI_CUSTOM_INTERNAL_CALL_Internal_UpdateColors>(
        "VemtaEngine.GUI::INTERNAL_CALL_Internal_UpdateColors");
    RegisterInternalCall<&GUI_CUSTOM_get_blitMaterial>("VemtaEngine.GUI::get_blitMaterial");
    RegisterInternalCall<&GUI_CUSTOM_get_blendMaterial>("VemtaEngine.GUI::get_blendMaterial");
    RegisterInternalCall<&GUI_CUSTOM_InitializeGUIClipTexture>("VemtaEngine.GUI::InitializeGUIClipTexture");
    RegisterInternalCall<&GUI_CUSTOM_get_usePageScrollbars>("VemtaEngine.GUI::get_usePageScrollbars");
    RegisterInternalCall<&GUI_CUSTOM_InternalRepaintEditorWindow>("VemtaEngine.GUI::InternalRepaintEditorWindow");

    RegisterInternalCall<&GUIClip_CUSTOM_Begin>("VemtaEngine.GUIClip::Begin");
    RegisterInternalCall<&GUIClip_CUSTOM_INTERNAL_CALL_Push>("VemtaEngine.GUIClip::INTERNAL_CALL_Push");
    RegisterInternalCall<&GUIClip_CUSTOM_Pop>("VemtaEngine.GUIClip::Pop");
    RegisterInternalCall<&GUIClip_CUSTOM_End>("VemtaEngine.GUIClip::End");
    RegisterInternalCall<&GUIClip_CUSTOM_EndThroughException>("VemtaEngine.GUIClip::EndThroughException");
    RegisterInternalCall<&GUIClip_CUSTOM_GetMatrix>("VemtaEngine.GUIClip::GetMatrix");
    RegisterInternalCall<&GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix>("VemtaEngine.GUIClip::INTERNAL_CALL_SetMatrix");
    RegisterInternalCall<&GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2>("VemtaEngine.GUIClip::INTERNAL_CALL_Clip_Vector2");
    RegisterInternalCall<&GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2>(
        "VemtaEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2");
    RegisterInternalCall<&GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Rect>("VemtaEngine.GUIClip::INTERNAL_CALL_Unclip_Rect");
    RegisterInternalCall<&GUIClip_CUSTOM_INTERNAL_GetAbsoluteMousePosition>(
        "VemtaEngine.GUIClip::INTERNAL_GetAbsoluteMousePosition");
    RegisterInternalCall<&GUIClip_CUSTOM_get_enabled>("VemtaEngine.GUIClip::get_enabled");

    // Styles stored in data are built and applied on the loading thread: these two touch only the
    // style's own record, under its lock.
    RegisterThreadSafeInternalCall<&GUIStyle_CUSTOM_Init>("VemtaEngine.GUIStyle::Init");
    // The finalizer frees the record through this call: it queues the work for the main thread.
    RegisterThreadSafeInternalCall<&GUIStyle_CUSTOM_Cleanup>("VemtaEngine.GUIStyle::Cleanup");
    // Qualifies because it reads managed fields, stores instance IDs and writes the record under
    // its lock. Resolving a texture or font in it would break that.
    RegisterThreadSafeInternalCall<&GUIStyle_CUSTOM_Internal_ApplyToCache>(
        "VemtaEngine.GUIStyle::Internal_ApplyToCache");
    // Measuring and drawing resolve textures and use shared drawing state, so unlike the three
    // calls above they are not registered as thread-safe, even though they copy the record under
    // its lock.
    RegisterInternalCall<&GUIStyle_CUSTOM_Internal_CalcSize>("VemtaEngine.GUIStyle::Internal_CalcSize");
    RegisterInternalCall<&GUIStyle_CUSTOM_Internal_CalcHeight>("VemtaEngine.GUIStyle::Internal_CalcHeight");
    RegisterInternalCall<&GUIStyle_CUSTOM_Internal_CalcMinMaxWidth>("VemtaEngine.GUIStyle::Internal_CalcMinMaxWidth");
    RegisterInternalCall<&GUIStyle_CUSTOM_Internal_GetLineHeight>("VemtaEngine.GUIStyle::Internal_GetLineHeight");
    RegisterInternalCall<&GUIStyle_CUSTOM_Internal_Draw>("VemtaEngine.GUIStyle::Internal_Draw");
    RegisterInternalCall<&GUIStyle_CUSTOM_Internal_DrawWithTextSelection>(
        "VemtaEngine.GUIStyle::Internal_DrawWithTextSelection");
    RegisterInternalCall<&GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor>(
        "VemtaEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor");
    RegisterInternalCall<&GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition>(
        "VemtaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition");
    RegisterInternalCall<&GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex>(
        "VemtaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex");
    RegisterInternalCall<&GUIStyle_CUSTOM_Internal_GetCursorFlashOffset>(
        "VemtaEngine.GUIStyle::Internal_GetCursorFlashOffset");
    RegisterInternalCall<&GUIStyle_CUSTOM_SetDefaultFont>("VemtaEngine.GUIStyle::SetDefaultFont");
    RegisterInternalCall<&GUISettings_CUSTOM_Internal_GetCursorFlashSpeed>(
        "VemtaEngine.GUISettings::Internal_GetCursorFlashSpeed");

    RegisterInternalCall<&GUIUtility_CUSTOM_GetKeyboardDirection>("VemtaEngine.GUIUtility::GetKeyboardDirection");
    RegisterInternalCall<&GUIUtility_CUSTOM_SetKeyboardDirection>("VemtaEngine.GUIUtility::SetKeyboardDirection");
    RegisterInternalCall<&GUIUtility_CUSTOM_SetKeyboardScriptInstanceID>(
        "VemtaEngine.GUIUtility::SetKeyboardScriptInstanceID");
    RegisterInternalCall<&GUIUtility_CUSTOM_CurrentScriptHasKeyboardFocus>(
        "VemtaEngine.GUIUtility::CurrentScriptHasKeyboardFocus");
    RegisterInternalCall<&GUIUtility_CUSTOM_SetHasKeyboardControl>("VemtaEngine.GUIUtility::SetHasKeyboardControl");
    RegisterInternalCall<&GUIUtility_CUSTOM_GetMouseUsed>("VemtaEngine.GUIUtility::GetMouseUsed");
    RegisterInternalCall<&GUIUtility_CUSTOM_SetMouseUsed>("VemtaEngine.GUIUtility::SetMouseUsed");
    RegisterInternalCall<&GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent>(
        "VemtaEngine.GUIUtility::SetDidGUIWindowsEatLastEvent");
    RegisterInternalCall<&GUIUtility_CUSTOM_GetInGameWindowsIDList>("VemtaEngine.GUIUtility::GetInGameWindowsIDList");
    RegisterInternalCall<&GUIUtility_CUSTOM_get_textFieldInput>("VemtaEngine.GUIUtility::get_textFieldInput");
    RegisterInternalCall<&GUIUtility_CUSTOM_set_textFieldInput>("VemtaEngine.GUIUtility::set_textFieldInput");
    RegisterInternalCall<&GUIUtility_CUSTOM_INTERNAL_get_textFieldCursorPos>(
        "VemtaEngine.GUIUtility::INTERNAL_get_textFieldCursorPos");
    RegisterInternalCall<&GUIUtility_CUSTOM_INTERNAL_set_textFieldCursorPos>(
        "VemtaEngine.GUIUtility::INTERNAL_set_textFieldCursorPos");
    RegisterInternalCall<&GUIUtility_CUSTOM_get_compositionString>("VemtaEngine.GUIUtility::get_compositionString");
    RegisterInternalCall<&GUIUtility_CUSTOM_get_systemCopyBuffer>("VemtaEngine.GUIUtility::get_systemCopyBuffer");
    RegisterInternalCall<&GUIUtility_CUSTOM_set_systemCopyBuffer>("VemtaEngine.GUIUtility::set_systemCopyBuffer");
    RegisterInternalCall<&GUIUtility_CUSTOM_Internal_LoadSkin>("VemtaEngine.GUIUtility::Internal_LoadSkin");
    RegisterInternalCall<&GUIUtility_CUSTOM_Internal_ExitGUI>("VemtaEngine.GUIUtility::Internal_ExitGUI");

    // These take the native record pointer itself rather than a wrapper, so the managed side must
    // clear its pointer when the owner dies for the null tests to work.
    RegisterInternalCall<&IDList_CUSTOM_ResetIdx>("VemtaEngine.IDList::ResetIdx");
    RegisterInternalCall<&IDList_CUSTOM_CalculateNextFromHintList>("VemtaEngine.IDList::CalculateNextFromHintList");
    RegisterInternalCall<&IDList_CUSTOM_Internal_SkipToControlID>("VemtaEngine.IDList::Internal_SkipToControlID");
}
