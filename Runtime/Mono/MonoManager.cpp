/*
 * Loads the script assemblies from the data folder and ties native classes, script assets and
 * behaviours to the managed classes found in them. Awake works out a bit mask of loadable
 * assemblies and passes it to ReloadAssemblies, which tears down old instances, loads the images,
 * checks the engine assembly's field layout, rebuilds the lookup tables and then recreates the
 * instances. Position in m_AssemblyNames is the key throughout: it selects the mask bit and the
 * slot in m_ScriptImages, and slot 0 is the engine assembly. The class tables are also published
 * to the scripting bridge as raw pointers, so they must be published again whenever they are
 * rebuilt.
 */
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptClassMethods.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GUI/ManagedGUIStyle.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptFieldLayout.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TextBytes.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/assembly.h>
#include <mono/metadata/image.h>
#include <mono/metadata/mono-debug.h>

#include <algorithm>
#include <cstring>

namespace
{
const int kMonoBehaviourClassID = 114;

// The script set is kept as a vector ordered by instance ID; it is serialized as a "set".
struct MonoScriptSet
{
    // Refers to the manager's own vector, so reading fills that vector in place and no copy back
    // is needed.
    std::vector<PPtr<MonoScript> >& scripts;

    static const char* GetTypeString() { return "set"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (transfer.IsReading())
            scripts.clear();
        transfer.TransferSTLStyleArray(scripts);
        // Stored data may be unordered or hold duplicates, so the order by instance ID is restored
        // after each read. Writing leaves the vector untouched.
        if (transfer.IsReading())
            Normalize(scripts);
    }
    // Sorting has to come first, because std::unique drops equal neighbours only. IDs 30, 10, 30
    // become 10, 30, 30 and then 10, 30.
    static void Normalize(std::vector<PPtr<MonoScript> >& scripts)
    {
        auto byID = [](const PPtr<MonoScript>& a, const PPtr<MonoScript>& b) {
            return a.GetInstanceID() < b.GetInstanceID();
        };
        auto sameID = [](const PPtr<MonoScript>& a, const PPtr<MonoScript>& b) {
            return a.GetInstanceID() == b.GetInstanceID();
        };
        std::sort(scripts.begin(), scripts.end(), byID);
        scripts.erase(std::unique(scripts.begin(), scripts.end(), sameID), scripts.end());
    }
};

// The names come from the main data file and are joined below "Managed/": only a plain file name
// keeps the assembly there.
bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Separators of both styles are refused on each platform. "Game.dll" passes, while
    // "../Game.dll" fails at its slash. The bytes are read as unsigned so that those above 127 do
    // not turn negative.
    for (unsigned char c : name)
    {
        if (c == '/' || c == '\\' || IsControlByte(c))
            return false;
    }
    return true;
}

// Fields native code reads or writes directly, with the offsets it uses.
struct ExpectedFieldOffset
{
    const char* className;
    const char* fieldName;
    int offset;
};

// Each row pairs a managed field with the offset native code uses for it. In Event, m_Character at
// +36 and m_KeyCode at +38 leave exactly two bytes for the character. For runs of fields a few
// positions are enough: GUIStyle is checked at states[0] and states[7], so a field inserted
// between them shows up as a shifted offset. A change to one of these native structs or managed
// classes has to be matched on the other side.
const ExpectedFieldOffset kExpectedFieldOffsets[] = {
    {"Object", "m_InstanceID", kScriptingWrapperInstanceIDOffset},
    {"Object", "m_CachedPtr", kScriptingWrapperCachedPtrOffset},
    {"IDList", "m_Ptr", kScriptingNativeHandleOffset},
    {"Coroutine", "m_Ptr", kScriptingNativeHandleOffset},
    {"AsyncOperation", "m_Ptr", kScriptingNativeHandleOffset},
    {"AnimationCurve", "m_Ptr", kScriptingNativeHandleOffset},
    {"AnimationEvent", "m_Ptr", kScriptingNativeHandleOffset},
    {"AnimationState", "m_Ptr", kScriptingNativeHandleOffset},
    {"NativeHandleObject", "m_Ptr", kScriptingNativeHandleOffset},
    {"WaitForSeconds", "m_Seconds", kScriptingNativeHandleOffset},
    {"WWW", "m_Ptr", kScriptingNativeHandleOffset},
    {"iPhoneKeyboard", "m_Ptr", kScriptingNativeHandleOffset},
    {"BitStream", "m_Ptr", kScriptingNativeHandleOffset},
    // Handed to scripts by address: the boxed offsets of the native NetworkMessageInfo's fields.
    {"NetworkMessageInfo", "m_TimeStamp", kScriptingNativeHandleOffset},
    {"NetworkMessageInfo", "sender", kScriptingNativeHandleOffset + 8},
    {"NetworkMessageInfo", "networkView", kScriptingNativeHandleOffset + 12},
    // The GUI event record is copied flat into the managed Event and read back in place.
    {"Event", "m_Type", kScriptingNativeHandleOffset + 0},
    {"Event", "m_MousePosition", kScriptingNativeHandleOffset + 4},
    {"Event", "m_Delta", kScriptingNativeHandleOffset + 12},
    {"Event", "m_Button", kScriptingNativeHandleOffset + 20},
    {"Event", "m_Modifiers", kScriptingNativeHandleOffset + 24},
    {"Event", "m_Pressure", kScriptingNativeHandleOffset + 28},
    {"Event", "m_ClickCount", kScriptingNativeHandleOffset + 32},
    {"Event", "m_Character", kScriptingNativeHandleOffset + 36},
    {"Event", "m_KeyCode", kScriptingNativeHandleOffset + 38},
    {"Event", "m_CommandNamePtr", kScriptingNativeHandleOffset + 40},
#define GUI_STYLE_FIELD(cls, name, type, member) {cls, name, kScriptingNativeHandleOffset + int(offsetof(type, member))}
    GUI_STYLE_FIELD("GUIStyle", "m_Ptr", ManagedGUIStyleFields, nativeStyle),
    GUI_STYLE_FIELD("GUIStyle", "m_Normal", ManagedGUIStyleFields, states),
    GUI_STYLE_FIELD("GUIStyle", "m_OnFocused", ManagedGUIStyleFields, states[7]),
    GUI_STYLE_FIELD("GUIStyle", "m_Border", ManagedGUIStyleFields, offsets),
    GUI_STYLE_FIELD("GUIStyle", "m_Overflow", ManagedGUIStyleFields, offsets[3]),
    GUI_STYLE_FIELD("GUIStyle", "m_Font", ManagedGUIStyleFields, font),
    GUI_STYLE_FIELD("GUIStyle", "m_ImagePosition", ManagedGUIStyleFields, imagePosition),
    GUI_STYLE_FIELD("GUIStyle", "m_Alignment", ManagedGUIStyleFields, alignment),
    GUI_STYLE_FIELD("GUIStyle", "m_WordWrap", ManagedGUIStyleFields, wordWrap),
    GUI_STYLE_FIELD("GUIStyle", "m_TextClipping", ManagedGUIStyleFields, textClipping),
    GUI_STYLE_FIELD("GUIStyle", "m_ContentOffset", ManagedGUIStyleFields, contentOffset),
    GUI_STYLE_FIELD("GUIStyle", "m_ClipOffset", ManagedGUIStyleFields, clipOffset),
    GUI_STYLE_FIELD("GUIStyle", "m_FixedWidth", ManagedGUIStyleFields, fixedWidth),
    GUI_STYLE_FIELD("GUIStyle", "m_FixedHeight", ManagedGUIStyleFields, fixedHeight),
    GUI_STYLE_FIELD("GUIStyle", "m_FontSize", ManagedGUIStyleFields, fontSize),
    GUI_STYLE_FIELD("GUIStyle", "m_FontStyle", ManagedGUIStyleFields, fontStyle),
    GUI_STYLE_FIELD("GUIStyleState", "m_Background", ManagedGUIStyleStateFields, background),
    GUI_STYLE_FIELD("GUIStyleState", "m_TextColor", ManagedGUIStyleStateFields, textColor),
    GUI_STYLE_FIELD("RectOffset", "m_Left", ManagedRectOffsetFields, left),
    GUI_STYLE_FIELD("RectOffset", "m_Bottom", ManagedRectOffsetFields, bottom),
#undef GUI_STYLE_FIELD
};

// The symbol file next to an assembly, handed to the runtime before the assembly is loaded.
void OpenDebugSymbols(MonoImage* image, const std::string& assemblyPath)
{
    std::string symbols;
    // Symbols are optional: an assembly without an .mdb file beside it loads without them and
    // nothing is reported.
    if (!ReadFileToString(symbols, assemblyPath + ".mdb"))
        return;
    // The runtime copies the bytes into its own symbol file (and frees that copy with the image),
    // so the buffer is ours to drop once the call returns.
    mono_debug_open_image_from_memory(image, reinterpret_cast<const mono_byte*>(symbols.data()),
                                      static_cast<int>(symbols.size()));
}
}

// Compares the loaded engine assembly with kExpectedFieldOffsets. It goes on after a mismatch, so
// one run reports each wrong field instead of the first alone. ReloadAssemblies refuses the engine
// assembly when this returns false.
bool CheckManagedFieldOffsets(MonoImage* engineImage)
{
    bool allMatch = true;
    for (const ExpectedFieldOffset& expected : kExpectedFieldOffsets)
    {
        MonoClass* klass = mono_class_from_name(engineImage, "VemtaEngine", expected.className);
        // An engine assembly may lack a class from the table; such a row is skipped and does not
        // count as a mismatch.
        if (klass == nullptr)
            continue;
        MonoClassField* field = mono_class_get_field_from_name(klass, expected.fieldName);
        // A missing field gets -1, so it is reported through the same message as a moved one.
        const int offset = field != nullptr ? static_cast<int>(mono_field_get_offset(field)) : -1;
        if (offset != expected.offset)
        {
            ErrorString(FormatString("Managed class VemtaEngine.%s has field %s at offset %d, but the engine reads it "
                                     "at offset %d. Declare the class with sequential layout and that field order.",
                                     expected.className, expected.fieldName, offset, expected.offset));
            allMatch = false;
        }
    }
    return allMatch;
}

// Starts with zeroed common classes and, through the null image, with class tables that have their
// full size but hold only nulls. Lookups made before the assemblies are loaded therefore find no
// class rather than stale memory.
MonoManager::MonoManager(BaseAllocator* allocator) : GlobalGameManager(allocator)
{
    std::memset(&m_CommonClasses, 0, sizeof(m_CommonClasses));
    RebuildClassIDToScriptingClass(nullptr);
}

MonoManager::~MonoManager()
{
    // The bridge was given raw pointers into this manager's vectors, so they are withdrawn here,
    // before the vectors are destroyed with the object.
    if (IsPublishedManager())
    {
        SetScriptingClassTables(nullptr, nullptr, 0);
        SetEngineImage(nullptr);
    }
    SetLogPreprocessCallback(nullptr);
}

// Only the manager of the manager table (or the first one, before it is installed there) publishes
// its tables; a second manager must not pull the bridge's tables from under the first.
bool MonoManager::IsPublishedManager() const
{
    MonoManager* installed = GetMonoManagerOrNull();
    return installed == nullptr || installed == this;
}

void MonoManager::Awake(int awakeMode) { ReloadAssemblies(GetAvailableAssemblyMask()); }

// Bit i stands for assembly i. Bit 0 is set without looking for the file, so a missing engine
// assembly surfaces as a load failure in ReloadAssemblies. Index 1 is not offered, and the others
// need a plain name and an existing file. With four plain names and files present for 0 and 2 but
// not 3, the mask is 1 + 4 = 5.
std::uint32_t MonoManager::GetAvailableAssemblyMask() const
{
    // The empty test must stay first, since IsLoadableAssemblyName indexes the vector without a
    // range check.
    std::uint32_t mask = m_AssemblyNames.empty() || IsLoadableAssemblyName(0) ? 1u : 0u;
    // The mask has 32 bits, and shifting by 32 or more would be undefined, so later names are left
    // out.
    for (int i = 2; i < static_cast<int>(m_AssemblyNames.size()) && i < 32; ++i)
    {
        if (IsLoadableAssemblyName(i) && IsFileCreated(GetAssemblyPath(i)))
            mask |= 1u << i;
    }
    return mask;
}

bool MonoManager::IsLoadableAssemblyName(int index) const
{
    if (IsPlainFileName(m_AssemblyNames[index]))
        return true;
    // The refused name may contain control bytes, so it goes through PrintableText before it
    // reaches the log.
    ErrorString(FormatString("The script assembly name \"%s\" is not a plain file name; the assembly is not loaded.",
                             PrintableText(m_AssemblyNames[index], NonASCIIBytes::kKept).c_str()));
    return false;
}

std::string MonoManager::GetAssemblyPath(int index) const { return "Managed/" + m_AssemblyNames[index]; }

// Null means either an index out of range or an assembly that was not requested or failed to load.
// Callers need no range check of their own.
MonoImage* MonoManager::GetAssemblyImage(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_ScriptImages.size()))
        return nullptr;
    return m_ScriptImages[index];
}

// The order of the steps matters: old instances go before the assemblies change, the engine layout
// is checked before its classes are used, and scripts get their classes before behaviours create
// instances from them. A failed script assembly changes the result but does not stop the reload;
// an unusable engine assembly ends it early, with the behaviours left without instances.
int MonoManager::ReloadAssemblies(std::uint32_t mask)
{
    // Pending loads are finished and the loading thread stopped before the object lists are taken
    // and the instances released.
    if (PreloadManager* preload = GetPreloadManagerPtr())
    {
        preload->WaitForAllAsyncOperationsToComplete();
        preload->StopLoadingThread();
    }
    // This only reports the repeated call; the reload still goes on.
    if (!m_ScriptImages.empty())
        ErrorString("Reload Assembly may not be called multiple times in the player");
    ClearScriptClassLayouts();

    std::vector<Object*> behaviours;
    Object::FindObjectsDerivedFrom(kMonoBehaviourClassID, &behaviours);
    // Instance IDs are kept instead of pointers, because each behaviour is looked up again after
    // the reload and one that is gone by then can be skipped.
    std::vector<int> behaviourIDs;
    for (Object* behaviour : behaviours)
    {
        behaviourIDs.push_back(behaviour->GetInstanceID());
        static_cast<MonoBehaviour*>(behaviour)->ReleaseMonoInstance();
    }
    std::vector<Object*> objects;
    // Class ID 0 is the root, so this covers the remaining native objects. Their managed wrappers
    // belong to the old classes and are dropped too.
    Object::FindObjectsDerivedFrom(0, &objects);
    for (Object* object : objects)
    {
        if (object->GetCachedScriptingObject() != nullptr)
            object->SetCachedScriptingObject(nullptr);
    }

    // The classes of the assemblies loaded before go away with them.
    ForgetScriptClassMethods();
    SetupScriptingSecurity();
    LoadAssemblies(mask);
    int result = kReloadSucceeded;
    for (int i = 0; i < static_cast<int>(m_AssemblyNames.size()) && i < 32; ++i)
    {
        // LoadAssemblies leaves a null slot on failure, so a requested bit with no image marks a
        // failed load. With mask 5 and an empty slot 2, the result becomes kReloadAssemblyFailed
        // and the other assemblies stay in use.
        if ((mask & (1u << i)) != 0 && GetAssemblyImage(i) == nullptr)
        {
            DebugStringToFile("Loading script assembly \"" + GetAssemblyPath(i) + "\" failed!", 0,
                              VEMTA_FILE_IDENTIFIER, __LINE__, 0x44, GetInstanceID());
            result = kReloadAssemblyFailed;
        }
    }
    CollectScriptingGarbage();

    // Native code writes the wrapper fields by offset: an engine assembly whose layout moved would
    // have them written into the wrong fields, so it is not used at all.
    if (GetAssemblyImage(0) == nullptr || !CheckManagedFieldOffsets(GetAssemblyImage(0)))
    {
        // The script images are dropped along with the engine's, so later lookups by name find
        // nothing in them. The published image, the class tables and the common classes are
        // emptied too, which leaves no pointer to the refused assembly in this manager.
        std::fill(m_ScriptImages.begin(), m_ScriptImages.end(), nullptr);
        if (IsPublishedManager())
            SetEngineImage(nullptr);
        RebuildClassIDToScriptingClass(nullptr);
        std::memset(&m_CommonClasses, 0, sizeof(m_CommonClasses));
        return kReloadNoEngineAssembly;
    }
    if (IsPublishedManager())
        SetEngineImage(m_ScriptImages[0]);
    // The tables are built before FillCommonScriptingClasses, which asks for the MonoBehaviour
    // class by class ID.
    RebuildClassIDToScriptingClass(m_ScriptImages[0]);
    FillCommonScriptingClasses();

    std::vector<Object*> scripts;
    Object::FindObjectsDerivedFrom(MonoScript::kClassID, &scripts);
    for (Object* object : scripts)
    {
        MonoScript* script = static_cast<MonoScript*>(object);
        // The class may be null when its assembly is not loaded or no longer has it. The cache is
        // still rebuilt, so the script does not keep a class from before the reload.
        MonoClass* klass = GetMonoClass(script->GetScriptClassName(), script->GetNameSpace(), script->GetAssemblyName());
        script->BuildMethodCache(klass, mono_domain_get());
    }
    for (int instanceID : behaviourIDs)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(FindLoadedObject(instanceID));
        if (behaviour == nullptr)
            continue;
        // No existing managed object is handed over, hence the null. The game object then
        // refreshes its supported messages, since the methods of the rebuilt class may differ from
        // the old ones.
        behaviour->RebuildScriptInstance(nullptr);
        if (GameObject* gameObject = behaviour->GetGameObjectPtr())
            gameObject->RefreshSupportedMessages();
    }
    return result;
}

// Fills m_ScriptImages for the indexes chosen by the mask. The return value is the number of
// names, not of loaded assemblies; success has to be read from the slots. The vector grows just as
// far as the highest requested index: with three names and mask 5 it goes to 1 entry, stays there
// for index 1, then grows to 3 with a null in the middle.
int MonoManager::LoadAssemblies(std::uint32_t mask)
{
    for (int i = 0; i < static_cast<int>(m_AssemblyNames.size()); ++i)
    {
        if (i >= 32 || (mask & (1u << i)) == 0)
        {
            if (i < static_cast<int>(m_ScriptImages.size()))
                m_ScriptImages[i] = nullptr;
            continue;
        }
        if (static_cast<int>(m_ScriptImages.size()) < i + 1)
            m_ScriptImages.resize(i + 1, nullptr);
        // Cleared first, so that each early continue below leaves null and not the image of an
        // earlier load.
        m_ScriptImages[i] = nullptr;

        const std::string path = GetAssemblyPath(i);
        std::string bytes;
        if (!ReadFileToString(bytes, path))
            continue;
        MonoImageOpenStatus status = MONO_IMAGE_OK;
        // The first true makes the runtime copy the bytes, which lets the local string go at the
        // end of the iteration. The last argument, false, opens the image for execution and not
        // just for reflection.
        MonoImage* image = mono_image_open_from_data_full(const_cast<char*>(bytes.data()),
                                                          static_cast<uint32_t>(bytes.size()), true, &status, false);
        if (image == nullptr || status != MONO_IMAGE_OK)
        {
            PrintConsole("Failed loading assembly %s\n", path.c_str());
            continue;
        }
        OpenDebugSymbols(image, path);
        // The runtime finds an assembly's references beside it first: named by a relative path, that
        // would be the process's working folder rather than the data folder.
        MonoAssembly* assembly = mono_assembly_load_from_full(image, PathToAbsolutePath(path).c_str(), &status, false);
        if (assembly == nullptr || status != MONO_IMAGE_OK)
        {
            PrintConsole("Failed loading assembly '%s'\n", path.c_str());
            continue;
        }
        // The runtime can return an assembly it already had under the same name, so the image is
        // taken from the assembly and not from the one opened above.
        m_ScriptImages[i] = mono_assembly_get_image(assembly);
    }
    return static_cast<int>(m_AssemblyNames.size());
}

// Names are compared whole and with case, so "Game" does not find "Game.dll". With duplicate names
// the lowest index wins.
int MonoManager::GetAssemblyIndexFromAssemblyName(const std::string& name) const
{
    for (int i = 0; i < static_cast<int>(m_AssemblyNames.size()); ++i)
    {
        if (m_AssemblyNames[i] == name)
            return i;
    }
    return -1;
}

// The image must not be null: an empty slot would match it.
int MonoManager::GetAssemblyIndexOfImage(MonoImage* image) const
{
    for (int i = 0; i < static_cast<int>(m_ScriptImages.size()); ++i)
    {
        if (m_ScriptImages[i] == image)
            return i;
    }
    return -1;
}

// A name from m_AssemblyNames is resolved through its own slot alone, so if that assembly is not
// loaded the result is null. Other names are looked up among the assemblies the runtime has
// already loaded; mono_assembly_loaded does not load one itself.
MonoClass* MonoManager::GetMonoClass(const std::string& className, const std::string& nameSpace,
                                     const std::string& assemblyName) const
{
    MonoImage* image = nullptr;
    const int index = GetAssemblyIndexFromAssemblyName(assemblyName);
    if (index != -1)
    {
        image = GetAssemblyImage(index);
    }
    else
    {
        MonoAssemblyName* name = mono_assembly_name_new(assemblyName.c_str());
        if (name != nullptr)
        {
            if (MonoAssembly* assembly = mono_assembly_loaded(name))
                image = mono_assembly_get_image(assembly);
            mono_assembly_name_free(name);
        }
    }
    if (image == nullptr)
        return nullptr;
    return mono_class_from_name(image, nameSpace.c_str(), className.c_str());
}

// Finds the managed class for a native class, going up the native hierarchy until a name matches.
// A native class with no managed counterpart thus gets that of its nearest ancestor that has one.
// The walk ends with null at the root, class ID 0, or when there is no further base class.
MonoClass* FindScriptingClassForClassID(int classID, MonoImage* engineImage, MonoClass* engineObjectClass)
{
    while (true)
    {
        const std::string& name = Object::ClassIDToString(classID);
        MonoClass* klass = name.empty() ? nullptr : mono_class_from_name(engineImage, "VemtaEngine", name.c_str());
        // A name match is not enough: the class must be the engine's Object or derive from it. An
        // unrelated managed class that shares the name is passed over, and without an Object class
        // nothing matches.
        if (klass != nullptr && engineObjectClass != nullptr &&
            (klass == engineObjectClass || mono_class_is_subclass_of(klass, engineObjectClass, false)))
            return klass;
        if (classID == 0)
            return nullptr;
        classID = Object::GetSuperClassID(classID);
        if (classID < 0)
            return nullptr;
    }
}

// Builds two parallel tables indexed directly by class ID. With IDs 0, 1 and 114 they get 115
// entries, and the unused ones stay null. A null image gives tables of the same size with no
// classes in them.
void MonoManager::RebuildClassIDToScriptingClass(MonoImage* engineImage)
{
    std::vector<int> classIDs;
    Object::FindAllDerivedClasses(0, classIDs, false);
    int largest = 0;
    for (int classID : classIDs)
        largest = std::max(largest, classID);
    m_ClassIDToClass.assign(largest + 1, nullptr);
    m_ClassIDToVTable.assign(largest + 1, nullptr);
    if (engineImage != nullptr)
    {
        MonoClass* engineObject = mono_class_from_name(engineImage, "VemtaEngine", "Object");
        for (int classID : classIDs)
        {
            MonoClass* klass = FindScriptingClassForClassID(classID, engineImage, engineObject);
            m_ClassIDToClass[classID] = klass;
            // The vtable is stored beside the class so that the two can be fetched by the same
            // index; it belongs to the current domain.
            m_ClassIDToVTable[classID] = klass != nullptr ? mono_class_vtable(mono_domain_get(), klass) : nullptr;
        }
    }
    // Assigning may have moved the vectors' storage, so the bridge must get the new pointers, also
    // when the tables hold only nulls.
    if (IsPublishedManager())
        SetScriptingClassTables(m_ClassIDToClass.data(), m_ClassIDToVTable.data(),
                                static_cast<int>(m_ClassIDToClass.size()));
}

// Looks in the engine assembly alone, unlike FindEngineMethod, which goes through the loaded
// assemblies in turn. With optional set, a missing class gives null without an error.
MonoClass* MonoManager::GetEngineClass(const char* name, bool optional)
{
    MonoImage* image = GetAssemblyImage(0);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "VemtaEngine", name) : nullptr;
    if (klass == nullptr && !optional)
        ErrorString(FormatString("Mono Class %s couldn't be found! This might lead to random crashes later on!", name));
    return klass;
}

MonoMethod* MonoManager::FindEngineMethod(const char* className, const char* methodName, bool silent)
{
    MonoClass* klass = FindClassInLoadedAssemblies(className, "VemtaEngine");
    // A parameter count of -1 accepts any number of parameters, so the name alone decides. An
    // overloaded method would be picked without regard to its signature.
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr && !silent)
        ErrorString(FormatString(
            "Mono Class %s and method %s couldn't be found! This might lead to random crashes later on!", className,
            methodName));
    return method;
}

MonoMethod* MonoManager::GetEngineMethod(const char* className, const char* methodName)
{
    return FindEngineMethod(className, methodName, false);
}

// Goes through the images in index order, so on a duplicate class name the engine assembly at
// index 0 comes before the script assemblies.
MonoClass* MonoManager::FindClassInLoadedAssemblies(const char* className, const char* nameSpace) const
{
    for (MonoImage* image : m_ScriptImages)
    {
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_class_from_name(image, nameSpace, className))
            return klass;
    }
    return nullptr;
}

// Collects the managed classes and methods that native code uses often. Entries requested as
// optional or silent may be missing without a message, so their users must test for null, as DoGUI
// does for beginGUI and endGUI. The other engine entries log an error when missing but are stored
// as null as well.
void MonoManager::FillCommonScriptingClasses()
{
    CommonScriptingClasses& c = m_CommonClasses;
    std::memset(&c, 0, sizeof(c));
    // The basic types come from the runtime's own core library, not from the engine assembly.
    MonoImage* corlib = mono_get_corlib();
    c.monoBehaviour = GetScriptingClassForClassID(kMonoBehaviourClassID);
    c.component = GetEngineClass("Component");
    c.scriptableObject = GetEngineClass("ScriptableObject");
    c.vector2 = GetEngineClass("Vector2");
    c.vector3 = GetEngineClass("Vector3");
    c.vector4 = GetEngineClass("Vector4");
    c.rect = GetEngineClass("Rect");
    c.quaternion = GetEngineClass("Quaternion");
    c.matrix4x4 = GetEngineClass("Matrix4x4");
    c.resolution = GetEngineClass("Resolution");
    c.particle = GetEngineClass("Particle");
    c.color = GetEngineClass("Color");
    c.raycastHit = GetEngineClass("RaycastHit", true);
    c.animationState = GetEngineClass("AnimationState", true);
    c.collider = GetEngineClass("Collider", true);
    c.camera = GetEngineClass("Camera");
    c.renderTexture = GetEngineClass("RenderTexture");
    c.layerMask = GetEngineClass("LayerMask");
    c.serializeField = GetEngineClass("SerializeField");
    c.systemEnum = mono_get_enum_class();
    c.iEnumerator = mono_class_from_name(corlib, "System.Collections", "IEnumerator");
    c.uInt16 = mono_class_from_name(corlib, "System", "UInt16");
    c.uInt32 = mono_class_from_name(corlib, "System", "UInt32");
    c.int16 = mono_class_from_name(corlib, "System", "Int16");
    c.int32 = mono_class_from_name(corlib, "System", "Int32");
    c.byte = mono_class_from_name(corlib, "System", "Byte");
    c.string = mono_class_from_name(corlib, "System", "String");
    c.singleClass = mono_class_from_name(corlib, "System", "Single");
    c.doubleClass = mono_class_from_name(corlib, "System", "Double");
    c.waitForSeconds = GetEngineClass("WaitForSeconds");
    c.waitForFixedUpdate = GetEngineClass("WaitForFixedUpdate");
    c.waitForEndOfFrame = GetEngineClass("WaitForEndOfFrame");
    c.www = GetEngineClass("WWW", true);
    c.iPhoneKeyboard = GetEngineClass("iPhoneKeyboard");
    c.mesh = GetEngineClass("Mesh", true);
    c.coroutine = GetEngineClass("Coroutine");
    c.collision = GetEngineClass("Collision", true);
    c.contactPoint = GetEngineClass("ContactPoint", true);
    c.controllerColliderHit = GetEngineClass("ControllerColliderHit", true);
    c.event = GetEngineClass("Event");
    c.engineObject = GetEngineClass("Object");
    c.hideInInspector = GetEngineClass("HideInInspector");
    c.serializePrivateVariables = GetEngineClass("SerializePrivateVariables");
    c.rpc = GetEngineClass("RPC", true);
    c.hostData = GetEngineClass("HostData", true);
    c.bitStream = GetEngineClass("BitStream", true);
    c.networkPlayer = GetEngineClass("NetworkPlayer", true);
    c.networkViewID = GetEngineClass("NetworkViewID", true);
    c.networkMessageInfo = GetEngineClass("NetworkMessageInfo", true);
    c.guiStyle = GetEngineClass("GUIStyle");
    c.animationCurve = GetEngineClass("AnimationCurve");
    c.boneWeight = GetEngineClass("BoneWeight");
    c.invokeMember = GetEngineMethod("SetupCoroutine", "InvokeMember");
    c.invokeStatic = GetEngineMethod("SetupCoroutine", "InvokeStatic");
    c.getRequiredComponents = GetEngineMethod("AttributeHelperEngine", "GetRequiredComponents");
    c.checkIsEditorScript = GetEngineMethod("AttributeHelperEngine", "CheckIsEditorScript");
    c.extractStackTrace = GetEngineMethod("StackTraceUtility", "ExtractStackTrace");
    c.extractStringFromExceptionInternal = GetEngineMethod("StackTraceUtility", "ExtractStringFromExceptionInternal");
    c.postprocessStacktrace = GetEngineMethod("StackTraceUtility", "PostprocessStacktrace");
    c.beginGUI = FindEngineMethod("GUIUtility", "BeginGUI", true);
    c.endGUI = FindEngineMethod("GUIUtility", "EndGUI", true);
    c.beginWindows = FindEngineMethod("GUI", "BeginWindows", true);
    c.beginTabControlSearch = FindEngineMethod("GUIUtility", "BeginTabControlSearch", true);
    c.endTabControlSearch = FindEngineMethod("GUIUtility", "EndTabControlSearch", true);
    c.getKeyboardControl = GetEngineMethod("GUIUtility", "Internal_GetKeyboardControl");
    c.setKeyboardControl = GetEngineMethod("GUIUtility", "Internal_SetKeyboardControl");
    c.endWindows = FindEngineMethod("GUI", "EndWindows", true);
    c.cullAllTerrains = FindEngineMethod("Terrain", "CullAllTerrains", true);
    c.cullAllTerrainsShadowCaster = FindEngineMethod("Terrain", "CullAllTerrainsShadowCaster", true);
    c.callLogCallback = GetEngineMethod("Application", "CallLogCallback");
    c.animationEvent = GetEngineClass("AnimationEvent");
    c.assetBundleRequest = GetEngineClass("AssetBundleRequest");
    c.asyncOperation = GetEngineClass("AsyncOperation");
    c.cacheIndex = GetEngineClass("CacheIndex");
    c.cachedFile = GetEngineClass("CachedFile", true);
    c.keyframe = GetEngineClass("Keyframe");
    c.idList = GetEngineClass("IDList");
    c.event2 = GetEngineClass("Event");

    if (MonoMethod* setProjectFolder = GetEngineMethod("StackTraceUtility", "SetProjectFolder"))
    {
        // The stack trace code receives the current directory with a closing slash, for example
        // "/data/game" as "/data/game/". An empty path stays empty, because adding the slash would
        // turn it into the file system root.
        std::string folder = GetCurrentDirectory();
        if (!folder.empty())
            folder += "/";
        void* args[1] = {StringToScripting(folder)};
        CallStaticMethod(setProjectFolder, args);
    }
}

void MonoManager::AddScript(PPtr<MonoScript> script)
{
    m_Scripts.push_back(script);
    // Restores the order after the append and drops a script that was already there, so adding the
    // same one twice leaves a single entry.
    MonoScriptSet::Normalize(m_Scripts);
}

// Null until a manager is installed in the table. IsPublishedManager relies on this to let the
// first manager publish before it is installed.
MonoManager* GetMonoManagerOrNull()
{
    return static_cast<MonoManager*>(GetManagerFromTable(ManagerTable::kMonoManager));
}

// Requires an installed manager, since the pointer is dereferenced unchecked. Code that may run
// earlier or later has to use GetMonoManagerOrNull.
MonoManager& GetMonoManager() { return *GetMonoManagerOrNull(); }

template <class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The wrapper gives the vector its "set" form in the data, and reading through it fills
    // m_Scripts directly.
    MonoScriptSet scripts{m_Scripts};
    transfer.Transfer(scripts, "m_Scripts");
    // The order of the names is part of the data, because mask bits and image slots follow it. The
    // names are taken as they come and checked only when GetAvailableAssemblyMask runs.
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

IMPLEMENT_CLASS(MonoManager)
IMPLEMENT_OBJECT_SERIALIZE(MonoManager)
