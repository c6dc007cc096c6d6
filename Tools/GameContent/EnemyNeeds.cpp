/*
 * Checks that enemies placed in scenes and prefabs have the attack module their brain mode needs
 * and the animation clips their type plays. The needs come from the game's own controller class:
 * ReadEnemyNeeds looks up its static methods and default values through Mono and wraps them as
 * functions in EnemyNeeds. The check then walks the JSON objects, and for each controller
 * component runs ModeIsServed and ClipsArePlayable, stopping at the first failure with its file
 * and line in error. The Mono runtime must be running with the game's assemblies loaded, since the
 * wrapped functions call into it during the walk.
 */
#include "Tools/GameContent/EnemyNeeds.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Tools/GameContent/GameAssemblyClasses.h"
#include "Tools/GameContent/GameContentSources.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
const char kController[] = "EnemyController";

std::string Where(const SceneSource& file, const JsonValue& value)
{
    return file.file + " line " + std::to_string(value.GetLine());
}

// Joins the names with commas, each between two copies of quote: Idle and Run with a double quote
// give "Idle", "Run". An empty list gives an empty text.
std::string Quoted(const std::vector<std::string>& names, const char* quote)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + (quote + name + quote);
    return text;
}

// The name or label by which the file's other objects refer to the object.
std::string Key(const JsonValue& object)
{
    // The label counts only when there is no name at all; a name that is not a string gives an
    // empty key.
    const JsonValue* key = object.Find("name");
    if (key == nullptr)
        key = object.Find("label");
    return key && key->GetKind() == JsonValue::kString ? key->GetString() : std::string();
}

std::vector<const JsonValue*> Components(const JsonValue& object)
{
    // The pointers refer into the JSON document, which must outlive them. A missing list gives an
    // empty result, and entries that are not objects are passed over.
    std::vector<const JsonValue*> found;
    const JsonValue* list = object.Find("components");
    if (list == nullptr || list->GetKind() != JsonValue::kArray)
        return found;
    for (const JsonValue& component : list->GetElements())
        if (component.GetKind() == JsonValue::kObject)
            found.push_back(&component);
    return found;
}

// The class of a script or engine component ("script": ... or "class": ...); empty for a mesh.
std::string ClassOf(const JsonValue& component, const char* kind)
{
    const JsonValue* name = component.Find(kind);
    return name && name->GetKind() == JsonValue::kString ? name->GetString() : std::string();
}

// A whole-number field of the controller, its fallback when the source gives none; false for
// anything else, which the scene rules refuse on their own.
bool WholeField(const JsonValue* fields, const char* name, int fallback, int& value, const JsonValue*& at)
{
    // When the source leaves the field out, at stays null; callers then report the controller's
    // line instead of the field's.
    at = fields ? fields->Find(name) : nullptr;
    if (at == nullptr)
    {
        value = fallback;
        return true;
    }
    std::int64_t whole = 0;
    // The range is checked before the narrowing to int, which could otherwise turn a huge number
    // into a valid-looking mode or type.
    if (at->GetKind() != JsonValue::kNumber || !WholeNumber(*at, whole) ||
        whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return false;
    value = int(whole);
    return true;
}

const JsonValue* ObjectOfKey(const JsonValue& objects, const std::string& key)
{
    // The first object with the key wins. The caller must pass an array.
    for (const JsonValue& object : objects.GetElements())
        if (object.GetKind() == JsonValue::kObject && Key(object) == key)
            return &object;
    return nullptr;
}

// The clips the object's Animation plays, by the names they play under; false without one.
bool PlayedClips(const JsonValue& object, const std::vector<GameClipSource>& clips, std::vector<std::string>& played)
{
    for (const JsonValue* component : Components(object))
    {
        if (ClassOf(*component, "class") != "Animation")
            continue;
        const JsonValue* fields = component->Find("fields");
        const JsonValue* list = fields ? fields->Find("m_Animations") : nullptr;
        for (size_t i = 0; list && list->GetKind() == JsonValue::kArray && i < list->GetElements().size(); ++i)
        {
            const JsonValue* resource = list->GetElements()[i].Find("resource");
            const std::string name = resource && resource->GetKind() == JsonValue::kString ? resource->GetString() : "";
            // A resource "Clips.Walk" is looked up as the member Walk, and what is collected is
            // that clip's clipName, the name that clipsOfType is compared with.
            const std::string member = name.compare(0, 6, "Clips.") == 0 ? name.substr(6) : std::string();
            for (const GameClipSource& clip : clips)
                if (clip.member == member)
                    played.push_back(clip.clipName);
        }
        // Only the first Animation counts. It gives true even when no clip was found in it, so an
        // empty Animation fails the check for a type that plays clips, whereas an object without
        // one is let through.
        return true;
    }
    return false;
}

bool ModeIsServed(const SceneSource& file, const JsonValue& object, const JsonValue& controller, const EnemyNeeds& needs,
                  std::string& error)
{
    int mode = 0;
    const JsonValue* at = nullptr;
    if (!WholeField(controller.Find("fields"), "brainMode", needs.defaultBrainMode, mode, at))
        return true;
    const std::string module = needs.moduleForMode(mode);
    // An empty name means that the mode needs no module.
    if (module.empty())
        return true;
    std::vector<std::string> scripts;
    for (const JsonValue* component : Components(object))
    {
        const std::string script = ClassOf(*component, "script");
        if (script.empty())
            continue;
        // One fitting script is enough, and a class derived from the module fits too.
        if (needs.isA(script, module))
            return true;
        scripts.push_back(script);
    }
    // Names the scripts that were found; the controller itself is among them, as it is a script
    // component of the same object.
    error = Where(file, at ? *at : controller) + ": \"brainMode\" of " + kController + " is " + std::to_string(mode) +
            ", which needs an attack module that is a " + module + " beside it; \"" + Key(object) + "\" has only " +
            Quoted(scripts, "");
    return false;
}

bool ClipsArePlayable(const SceneSource& file, const JsonValue& controller, const std::vector<GameClipSource>& clips,
                      const EnemyNeeds& needs, std::string& error)
{
    int type = 0;
    const JsonValue* at = nullptr;
    const JsonValue* fields = controller.Find("fields");
    if (!WholeField(fields, "enemyType", needs.defaultEnemyType, type, at))
        return true;
    // Without a model, or a model without an Animation, nothing plays.
    const JsonValue* model = fields ? fields->Find("model") : nullptr;
    const JsonValue* modelKey = model ? model->Find("object") : nullptr;
    // The model is searched for in the same file only. The objects list can be dereferenced
    // because the caller reached this controller by walking it.
    const JsonValue* modelObject = modelKey && modelKey->GetKind() == JsonValue::kString
                                       ? ObjectOfKey(*file.document.Find("objects"), modelKey->GetString())
                                       : nullptr;
    std::vector<std::string> played;
    if (modelObject == nullptr || !PlayedClips(*modelObject, clips, played))
        return true;
    // Each clip of the type must be among the played ones; the first one lacking, in the order the
    // game class lists them, is reported.
    for (const std::string& clip : needs.clipsOfType(type))
    {
        if (std::find(played.begin(), played.end(), clip) != played.end())
            continue;
        error = Where(file, at ? *at : controller) + ": \"enemyType\" of " + kController + " is " + std::to_string(type) +
                ", which plays \"" + clip + "\", and the Animation of \"" + modelKey->GetString() + "\" (line " +
                std::to_string(modelObject->GetLine()) + ") lacks it; it has " + Quoted(played, "\"");
        return false;
    }
    return true;
}

// A static method's result for one int argument; null when it threw.
MonoObject* InvokeWithInt(MonoMethod* method, int argument)
{
    // Mono takes value arguments as pointers to them, and a static method has no target object,
    // hence the null.
    void* arguments[] = {&argument};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    // A throw looks like a null result, which the callers below turn into an empty module name or
    // an empty clip list, so that mode or type then counts as needing nothing.
    return exception ? nullptr : result;
}
} // namespace

bool EnemiesGetWhatTheyNeed(const std::vector<SceneSource>& files, const std::vector<GameClipSource>& clips,
                            const EnemyNeeds& needs, std::string& error)
{
    for (const SceneSource& file : files)
    {
        // A file without an objects array has nothing to check and passes.
        const JsonValue* objects = file.document.Find("objects");
        for (size_t i = 0; objects && objects->GetKind() == JsonValue::kArray && i < objects->GetElements().size(); ++i)
        {
            const JsonValue& object = objects->GetElements()[i];
            for (const JsonValue* component : Components(object))
            {
                // Matches the controller's exact class name; a script under another name is passed
                // over, even one derived from it.
                if (ClassOf(*component, "script") != kController)
                    continue;
                if (!ModeIsServed(file, object, *component, needs, error) ||
                    !ClipsArePlayable(file, *component, clips, needs, error))
                    return false;
            }
        }
    }
    return true;
}

bool ReadEnemyNeeds(const std::vector<std::string>& assemblies, EnemyNeeds& needs, std::string& error)
{
    MonoClass* controller = FindGameClass(assemblies, kController);
    // The static fields are read through the class's vtable in the current domain, so a domain
    // must be set on this thread.
    MonoVTable* table = controller ? mono_class_vtable(mono_domain_get(), controller) : nullptr;
    // The 1 is the parameter count, so an overload with another number of parameters is not
    // picked.
    MonoMethod* moduleForMode = controller ? mono_class_get_method_from_name(controller, "ModuleForMode", 1) : nullptr;
    MonoMethod* clipsOfType = controller ? mono_class_get_method_from_name(controller, "ClipsOfType", 1) : nullptr;
    MonoClassField* defaults[] = {controller ? mono_class_get_field_from_name(controller, "DefaultBrainMode") : nullptr,
                                  controller ? mono_class_get_field_from_name(controller, "DefaultEnemyType") : nullptr};
    // Checked as a whole before needs is touched, so a failure leaves needs unchanged.
    if (table == nullptr || moduleForMode == nullptr || clipsOfType == nullptr || defaults[0] == nullptr ||
        defaults[1] == nullptr)
    {
        error = std::string("no ") + kController + " of the game's assemblies tells what an enemy's brain mode and "
                "type need (ModuleForMode, ClipsOfType, DefaultBrainMode, DefaultEnemyType)";
        return false;
    }
    // Mono copies the field's raw value into the int, so both defaults must be 32-bit fields on
    // the C# side.
    mono_field_static_get_value(table, defaults[0], &needs.defaultBrainMode);
    mono_field_static_get_value(table, defaults[1], &needs.defaultEnemyType);
    // Captures Mono's method pointer, so the function works only while the game's assemblies stay
    // loaded. The method returns a System.Type, which is reduced to its class name without the
    // namespace; null becomes an empty name.
    needs.moduleForMode = [moduleForMode](int mode) {
        MonoObject* type = InvokeWithInt(moduleForMode, mode);
        MonoClass* module = type ? mono_class_from_mono_type(mono_reflection_type_get_type(
                                       reinterpret_cast<MonoReflectionType*>(type)))
                                 : nullptr;
        return module ? std::string(mono_class_get_name(module)) : std::string();
    };
    // Holds its own copy of the assembly list, so it may outlive the caller's. A name that is
    // found in no assembly gives false.
    needs.isA = [assemblies](const std::string& script, const std::string& module) {
        MonoClass* scriptClass = FindGameClass(assemblies, script);
        MonoClass* moduleClass = FindGameClass(assemblies, module);
        // The last argument makes Mono look at interfaces as well, so a module may be an interface
        // that the script implements.
        return scriptClass && moduleClass &&
               (scriptClass == moduleClass || mono_class_is_subclass_of(scriptClass, moduleClass, true));
    };
    needs.clipsOfType = [clipsOfType](int type) {
        std::vector<std::string> names;
        // The method must return a string array, as the cast is not checked; null gives no names.
        MonoArray* list = reinterpret_cast<MonoArray*>(InvokeWithInt(clipsOfType, type));
        for (uintptr_t i = 0; list && i < mono_array_length(list); ++i)
            names.push_back(StringFromScripting(mono_array_get(list, MonoString*, i)));
        return names;
    };
    return true;
}

bool EnemiesGetWhatTheyNeed(const GameContentSources& sources, const std::vector<std::string>& assemblies,
                            std::string& error)
{
    EnemyNeeds needs;
    if (!ReadEnemyNeeds(assemblies, needs, error))
        return false;
    // The needs are read once for both lists. Prefabs are checked only after the scenes pass, so
    // error keeps the first failure.
    return EnemiesGetWhatTheyNeed(sources.scenes, sources.clips, needs, error) &&
           EnemiesGetWhatTheyNeed(sources.prefabs, sources.clips, needs, error);
}
