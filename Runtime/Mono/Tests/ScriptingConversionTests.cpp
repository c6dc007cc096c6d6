/*
 * Checks the conversions between native and managed values: text, arrays, engine objects, class
 * IDs, booleans and native records. The fixture prepares the managed engine image and the native
 * class registry once for the suite, and tests fetch managed classes from that image by name. They
 * compare what a conversion gives with the value that went in, and several also pass an input that
 * carries nothing, such as a null pointer. The engine object test depends on its order: bind, look
 * up, destroy, look again.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ScriptingConversion : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // EngineClass needs the engine image that comes with the manager, and Object::Produce
        // needs EditorExtension registered before the registry is initialised.
        LoadedMonoManager();
        RegisterClass_EditorExtension();
        Object::InitializeClassRegistry();
    }

    static MonoClass* EngineClass(const char* name)
    {
        return mono_class_from_name(GetEngineImage(), "VemtaEngine", name);
    }
};
}

TEST_F(ScriptingConversion, StringsCrossBothWaysUnchanged)
{
    const std::string longText(300, 'x');
    // The literal is split before the "e" because a hex escape takes every hex digit that follows,
    // so \x9Fe would no longer be the single byte 9F. longText has to outlive the loop, as the
    // array keeps just its pointer.
    const char* cases[] = {"", "plain text", "percent %s and %d stay", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", longText.c_str()};
    for (const char* text : cases)
        EXPECT_EQ(text, StringFromScripting(StringToScripting(text)));
    EXPECT_EQ("", StringFromScripting(nullptr));
    // Text the runtime does not take as UTF-8, and no text at all, become the empty string.
    EXPECT_EQ("", StringFromScripting(StringToScripting("bad \xFF\xFE bytes")));
    EXPECT_EQ("", StringFromScripting(StringToScripting(static_cast<const char*>(nullptr))));
}

TEST_F(ScriptingConversion, ArraysCopyTheirElements)
{
    const int values[] = {3, -1, 70000};
    MonoArray* array = CreateScriptingArray(values, 3, mono_get_int32_class());
    ASSERT_EQ(3, GetMonoArrayLength(array));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(values[i], mono_array_get(array, int, i));
    // A null source overrides the count: 5 elements are asked for and the array has 0.
    EXPECT_EQ(0, GetMonoArrayLength(CreateScriptingArray(nullptr, 5, mono_get_int32_class())));
    EXPECT_EQ(0, GetMonoArrayLengthOrZero(nullptr));
}

TEST_F(ScriptingConversion, AnEngineObjectAlwaysYieldsTheSameBoundWrapper)
{
    Object* object = Object::Produce(EditorExtension::kClassID);
    MonoObject* wrapper = ObjectToScripting(object);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(wrapper, ObjectToScripting(object));
    EXPECT_EQ(wrapper, InstanceIDToScriptingObject(object->GetInstanceID()));
    EXPECT_EQ(object->GetInstanceID(), GetScriptingObjectInstanceID(wrapper));
    EXPECT_EQ(object, GetScriptingObjectCachedPtr(wrapper));
    EXPECT_EQ(object, ScriptingObjectToObject(wrapper));
    // An engine class without its own managed class gets the managed class of its nearest base.
    EXPECT_EQ(EngineClass("Object"), mono_object_get_class(wrapper));

    // A second wrapper does not replace the bound one.
    MonoObject* other = mono_object_new(mono_domain_get(), EngineClass("Object"));
    // The call returns the wrapper that stays bound, so a caller has to go on with the result and
    // not with the wrapper it passed in, whose native pointer stays null.
    EXPECT_EQ(wrapper, BindScriptingObject(other, object));
    EXPECT_EQ(nullptr, GetScriptingObjectCachedPtr(other));

    const int instanceID = object->GetInstanceID();
    Object::DestroyAndDelete(object);
    // The wrapper outlives the object: its pointer is cleared, its instance ID stays.
    EXPECT_EQ(nullptr, GetScriptingObjectCachedPtr(wrapper));
    EXPECT_EQ(instanceID, GetScriptingObjectInstanceID(wrapper));
    EXPECT_EQ(nullptr, ScriptingObjectToObject(wrapper));
    EXPECT_EQ(nullptr, ObjectToScripting(nullptr));
    EXPECT_EQ(nullptr, InstanceIDToScriptingObject(0));
}

TEST_F(ScriptingConversion, ManagedClassesMapToEngineClassIDs)
{
    struct Case
    {
        const char* managedClass;
        int classID;
    } cases[] = {
        {"Object", 0},
        {"Component", 2},
        {"Behaviour", 8},
        {"MonoBehaviour", 114},
        {"Vector3", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.classID, ScriptingClassToClassID(EngineClass(c.managedClass))) << c.managedClass;
    // The way back is not one to one: the ID of MonoManager gives the managed Object class, whose
    // own ID is 0.
    EXPECT_EQ(EngineClass("Behaviour"), GetScriptingClassForClassID(8));
    EXPECT_EQ(EngineClass("Object"), GetScriptingClassForClassID(MonoManager::kClassID));
}

TEST_F(ScriptingConversion, OnlyABoxedTrueIsTrue)
{
    MonoBoolean yes = 1, no = 0;
    int one = 1;
    EXPECT_TRUE(IsScriptingTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &yes)));
    EXPECT_FALSE(IsScriptingTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &no)));
    // The boxed type counts as well as the value: an int of 1 is not true.
    EXPECT_FALSE(IsScriptingTrue(mono_value_box(mono_domain_get(), mono_get_int32_class(), &one)));
    EXPECT_FALSE(IsScriptingTrue(nullptr));
}

TEST_F(ScriptingConversion, ARecordKeepsOneManagedWrapperWhileItLives)
{
    struct Record
    {
        // Zero while the record has no wrapper. The first call stores a garbage collector handle
        // here, and the second call returns the same wrapper instead of making another.
        std::uint32_t handle = 0;
        int payload = 0;
    } record;
    MonoClass* idList = EngineClass("IDList");
    MonoObject* first = GetOrCreateScriptingWrapperForRecord(&record, idList);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(0u, record.handle);
    EXPECT_EQ(&record, GetScriptingNativeHandle(first));
    EXPECT_EQ(first, GetOrCreateScriptingWrapperForRecord(&record, idList));
    EXPECT_EQ(nullptr, GetOrCreateScriptingWrapperForRecord(nullptr, idList));
    // The record is a plain local, so the test frees the handle itself. The field keeps its stale
    // number, and the record must not go to the get-or-create call again.
    mono_gchandle_free(record.handle);

    // The pointer constructor runs with the native address.
    std::uint32_t handle = CreateObjectWithPointerConstructor(&record, idList);
    MonoObject* made = mono_gchandle_get_target(handle);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(&record, GetScriptingNativeHandle(made));
    mono_gchandle_free(handle);
}
