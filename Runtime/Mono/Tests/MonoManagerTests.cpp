/*
 * Checks the manager of the loaded script assemblies: its table of common classes, its lookups by
 * class, method and assembly name, the layout check on managed wrapper fields, and what it
 * serializes. Most tests take the manager from LoadedMonoManager() and only query it. The
 * serialization test instead produces two managers of its own, so that scripts and names can be
 * changed freely. Where messages matter, a ScopedLogCapture is opened before the calls, and
 * entries are read back in the order they were logged.
 */
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <mono/metadata/assembly.h>

TEST(MonoManager, TheCommonTableHoldsTheEngineClassesAndEntryPoints)
{
    const CommonScriptingClasses& common = LoadedMonoManager().GetCommonClasses();
    EXPECT_EQ(mono_class_from_name(GetEngineImage(), "VemtaEngine", "Object"), common.engineObject);
    EXPECT_EQ(GetScriptingClassForClassID(114), common.monoBehaviour);
    // The comparison above would also pass if both sides were null, so the class is checked for
    // presence separately.
    EXPECT_NE(nullptr, common.monoBehaviour);
    EXPECT_NE(nullptr, common.vector3);
    EXPECT_NE(nullptr, common.idList);
    EXPECT_NE(nullptr, common.extractStringFromExceptionInternal);
    EXPECT_NE(nullptr, common.postprocessStacktrace);
    EXPECT_EQ(mono_get_enum_class(), common.systemEnum);
    EXPECT_EQ(common.event, common.event2);
    // Optional entries this build has no managed side for stay null.
    EXPECT_EQ(nullptr, common.cullAllTerrains);
}

TEST(MonoManager, MissingClassesAndMethodsAreReportedUnlessOptionalOrSilent)
{
    MonoManager& manager = LoadedMonoManager();
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, manager.GetEngineClass("NoSuchClass"));
    // The true flag marks the lookup as optional: the result is still null, but nothing is logged.
    // Of the four lookups here only the first and third leave an entry, which gives the count of
    // 2.
    EXPECT_EQ(nullptr, manager.GetEngineClass("NoSuchOptionalClass", true));
    EXPECT_EQ(nullptr, manager.GetEngineMethod("StackTraceUtility", "NoSuchMethod"));
    EXPECT_EQ(nullptr, manager.FindEngineMethod("Terrain", "CullAllTerrains", true));
    ASSERT_EQ(2u, log.Count());
    EXPECT_EQ("Mono Class NoSuchClass couldn't be found! This might lead to random crashes later on!",
              log.Entries()[0].message);
    EXPECT_EQ("Mono Class StackTraceUtility and method NoSuchMethod couldn't be found! This might lead to random "
              "crashes later on!",
              log.Entries()[1].message);
    EXPECT_EQ(kLogModeError, log.Entries()[0].mode);
}

TEST(MonoManager, ClassesAreFoundByAssemblyName)
{
    MonoManager& manager = LoadedMonoManager();
    EXPECT_EQ(2, manager.GetAssemblyIndexFromAssemblyName("Assembly-CSharp.dll"));
    // The name is compared with its case, so a different spelling is not found and gives -1 rather
    // than an index.
    EXPECT_EQ(-1, manager.GetAssemblyIndexFromAssemblyName("assembly-csharp.dll"));
    EXPECT_EQ(0, manager.GetAssemblyIndexOfImage(GetEngineImage()));
    EXPECT_EQ(TestScriptClass("ThrowingScript"), manager.GetMonoClass("ThrowingScript", "", "Assembly-CSharp.dll"));
    // A name outside the list is taken as the name of an already loaded assembly.
    EXPECT_NE(nullptr, manager.GetMonoClass("String", "System", "mscorlib"));
    EXPECT_EQ(nullptr, manager.GetMonoClass("String", "System", "NotLoaded"));
    // The class exists, as the lookup with its assembly name showed, so the null comes from the
    // empty assembly name.
    EXPECT_EQ(nullptr, manager.GetMonoClass("ThrowingScript", "", ""));
}

TEST(MonoManager, TheWrapperLayoutCheckNamesTheClassAndFieldThatMoved)
{
    MonoImage* engine = LoadedMonoManager().GetAssemblyImage(0);
    {
        // This capture ends with its block, so the broken assembly's messages are counted from
        // zero in a second one.
        ScopedLogCapture log;
        EXPECT_TRUE(CheckManagedFieldOffsets(engine));
        EXPECT_EQ(0u, log.Count());
    }
    // The same class declared without sequential layout: the runtime puts its reference first.
    MonoImageOpenStatus status;
    MonoAssembly* broken =
        mono_assembly_open_full((ManagedTestFolder() + "/BrokenLayout.dll").c_str(), &status, false);
    ASSERT_NE(nullptr, broken);
    ScopedLogCapture log;
    EXPECT_FALSE(CheckManagedFieldOffsets(mono_assembly_get_image(broken)));
    // The check does not stop at the first field that moved: it reports two fields and then goes
    // on to WaitForSeconds. The count is asserted because the lines below index the entries.
    ASSERT_EQ(3u, log.Count());
    EXPECT_EQ(0u, log.Entries()[0].message.find("Managed class VemtaEngine.Object has field m_InstanceID at offset "))
        << log.Entries()[0].message;
    EXPECT_NE(std::string::npos, log.Entries()[1].message.find("field m_CachedPtr"));
    EXPECT_EQ(0u, log.Entries()[2].message.find("Managed class VemtaEngine.WaitForSeconds has field m_Seconds at "))
        << "coroutines read the seconds of a wait by position: " << log.Entries()[2].message;
}

namespace
{
// Only the instance ID is set, so the tests can use made-up IDs without a script object behind
// them.
PPtr<MonoScript> ScriptReference(int instanceID)
{
    PPtr<MonoScript> reference;
    reference.SetInstanceID(instanceID);
    return reference;
}

// Looks at direct children only and returns the first match, or null. The pointer leads into the
// given tree and is valid only as long as that tree is.
const TypeTree* Child(const TypeTree& node, const char* name)
{
    for (const TypeTree& child : node.m_Children)
    {
        if (child.m_Name == name)
            return &child;
    }
    return nullptr;
}
}

TEST(MonoManager, TheScriptSetAndAssemblyNamesSurviveSerialization)
{
    LoadedMonoManager();
    MonoManager* source = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID));
    source->GetAssemblyNames() = {"VemtaEngine.dll", "", "Assembly-CSharp.dll"};
    // The ID 30 is added twice and out of order. The scripts behave as a sorted set, so the copy
    // is expected to hold 10 and then 30.
    for (int id : {30, 10, 30})
        source->AddScript(ScriptReference(id));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));

    MonoManager* copy = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID));
    // Reading has to replace what the object held: if 99 were merged in, the copy would have three
    // scripts instead of two.
    copy->AddScript(ScriptReference(99));
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    EXPECT_EQ(source->GetAssemblyNames(), copy->GetAssemblyNames());
    ASSERT_EQ(2u, copy->GetScripts().size());
    EXPECT_EQ(10, copy->GetScripts()[0].GetInstanceID());
    EXPECT_EQ(30, copy->GetScripts()[1].GetInstanceID());

    TypeTree tree;
    GenerateTypeTree(*source, tree);
    EXPECT_EQ(2, tree.m_Version);
    const TypeTree* scripts = Child(tree, "m_Scripts");
    ASSERT_NE(nullptr, scripts);
    EXPECT_EQ("set", scripts->m_Type);
    // A container is described in nested levels: the field, its "Array" child, and below that a
    // "data" child carrying the element type.
    const TypeTree* array = Child(*scripts, "Array");
    ASSERT_NE(nullptr, array);
    ASSERT_NE(nullptr, Child(*array, "data"));
    EXPECT_EQ("PPtr<MonoScript>", Child(*array, "data")->m_Type);
    const TypeTree* names = Child(tree, "m_AssemblyNames");
    ASSERT_NE(nullptr, names);
    EXPECT_EQ("vector", names->m_Type);
    Object::DestroyAndDelete(source);
    Object::DestroyAndDelete(copy);
}
