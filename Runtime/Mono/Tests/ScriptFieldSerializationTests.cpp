// Script fields in the four transfers: which fields are serialized and how (byte layout, type
// tree), reading them back, remapping references, and damaged stored bodies. The script classes
// live in Managed/TestScripts/ScriptFieldFixtures.cs.

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptAssembliesForTools.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Mono/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class ScriptFields : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { SetUpScriptFieldTests(); }
    // The tests leave what MakeScriptBehaviour and MakeGameObjectWithTransform gave them to this
    // call. Objects made in other ways, such as clones or a script produced by hand, they destroy
    // themselves.
    void TearDown() override { DestroyScriptFieldObjects(); }
};

// A failed write marks the test as failed but does not stop it, so the caller still gets whatever
// bytes were written.
std::vector<std::uint8_t> Write(Object& object)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(WriteObjectToVector(object, bytes));
    return bytes;
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, size_t from, size_t count)
{
    // A range that runs past the end gives an empty vector, so a body that is too short fails the
    // caller's comparison instead of being read beyond its end.
    if (from + count > bytes.size())
        return {};
    return std::vector<std::uint8_t>(bytes.begin() + from, bytes.begin() + from + count);
}

// Copies the value's bytes as they lie in memory, so the byte order is the machine's own and T has
// to be a plain number type without padding or pointers.
template <class T>
void AppendValue(std::vector<std::uint8_t>& bytes, T value)
{
    const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// The names of the type tree's top-level fields after the fixed part.
std::vector<std::string> ScriptFieldNames(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree);
    std::vector<std::string> names;
    int index = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        // The first four children are m_GameObject, m_Enabled, m_Script and m_Name, which every
        // behaviour has. If the fixed part gains or loses a field, this number has to change with
        // it.
        if (index++ >= 4)
            names.push_back(child.m_Name);
    }
    return names;
}

// Looks at direct children only and returns the first match. The pointer points into the tree, so
// it is good only as long as the tree lives and is not changed.
const TypeTree* FindChild(const TypeTree& node, const std::string& name)
{
    for (const TypeTree& child : node.m_Children)
        if (child.m_Name == name)
            return &child;
    return nullptr;
}
}

TEST_F(ScriptFields, BoolThenIntTakeFourBytesEachAfterTheFixedPart)
{
    // A script without fields writes exactly the fixed part.
    const size_t fixedPart = Write(MakeScriptBehaviour("RequiresNothing")).size();
    MonoBehaviour& probe = MakeScriptBehaviour("TypeTreeProbe");
    SetScriptField<MonoBoolean>(probe, "flag", 1);
    SetScriptField<std::int32_t>(probe, "number", 42);
    // The bool is one byte, 0x01, followed by three bytes of alignment, so the int starts at
    // offset 4. 42 is 0x2A with its lowest byte first. Without the alignment the int would start
    // at offset 1 and the slice would differ.
    EXPECT_EQ(Slice(Write(probe), fixedPart, 8), (std::vector<std::uint8_t>{0x01, 0, 0, 0, 0x2A, 0, 0, 0}));
}

// The size of the fixed part is measured with a script that has no fields, so the expected offsets
// hold even when the fixed part itself changes.
TEST_F(ScriptFields, MatricesStreamRowByRowAndListsTheirCountNotTheirCapacity)
{
    const size_t fixedPart = Write(MakeScriptBehaviour("RequiresNothing")).size();
    MonoBehaviour& probe = MakeScriptBehaviour("ValueLayoutProbe");
    CallScriptFieldFixture("FillValueLayout", {probe.GetInstance()});
    const std::vector<std::uint8_t> bytes = Write(probe);

    std::vector<std::uint8_t> expected;
    // The element at a row and column holds row * 10 + column, so the stream has to begin 0, 1, 2,
    // 3, 10, 11. A matrix written column by column would begin 0, 10, 20, 30 and fail.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            AppendValue(expected, static_cast<float>(row * 10 + column));
    // The list stores its count, 3, and then three elements of three floats each, numbered 1 to 9
    // in order.
    AppendValue(expected, std::int32_t(3));
    for (int i = 1; i <= 9; ++i)
        AppendValue(expected, static_cast<float>(i));
    // The matrix takes 16 floats or 64 bytes, the count 4 bytes and the elements 9 floats or 36
    // bytes, 104 in all. The slice below compares just those bytes, so it is this check that
    // notices unused list slots written after them.
    EXPECT_EQ(bytes.size(), fixedPart + 64 + 4 + 36);
    EXPECT_EQ(Slice(bytes, fixedPart, expected.size()), expected);
}

TEST_F(ScriptFields, TypeTreeMatchesTheGoldenNodeList)
{
    MonoBehaviour& probe = MakeScriptBehaviour("TypeTreeProbe");
    // Each node becomes one line, a father before its children. The flags add up: "flag" is 0x900
    // for a bool plus 0x4000 for the alignment after it, giving 0x4900, and "position" is 0x800
    // plus 0x2000, giving 0x2800.
    const std::vector<std::string> nodes = FlattenTypeTree(probe);
    // depth|type|name|flags: fields 0x800, bool and byte 0x900, compact value types 0x2000, a node
    // followed by alignment 0x4000, a node with an aligning child 0x8000; children take their
    // father's flags too.
    const std::vector<std::string> golden = {
        "0|MonoBehaviour|Base|0x8000",
        "1|PPtr<GameObject>|m_GameObject|0x10061",
        "2|SInt32|m_FileID|0x10061",
        "2|SInt32|m_PathID|0x10061",
        "1|UInt8|m_Enabled|0x4101",
        "1|PPtr<MonoScript>|m_Script|0x22",
        "2|SInt32|m_FileID|0x23",
        "2|SInt32|m_PathID|0x23",
        "1|string|m_Name|0x8001",
        "2|Array|Array|0x4001",
        "3|SInt32|size|0x1",
        "3|char|data|0x1",
        "1|UInt8|flag|0x4900",
        "1|int|number|0x800",
        "1|Vector3f|position|0x2800",
        "2|float|x|0x2800",
        "2|float|y|0x2800",
        "2|float|z|0x2800",
        "1|ColorRGBA|tint|0x2800",
        "2|float|r|0x2801",
        "2|float|g|0x2801",
        "2|float|b|0x2801",
        "2|float|a|0x2801",
        "1|PPtr<$Transform>|target|0x800",
        "2|SInt32|m_FileID|0x801",
        "2|SInt32|m_PathID|0x801",
        "1|FieldInner|inners|0x8800",
        "2|Array|Array|0x8800",
        "3|SInt32|size|0x800",
        "3|Generic Mono|data|0x8800",
        "4|int|count|0x800",
        "4|string|label|0x8800",
        "5|Array|Array|0x4801",
        "6|SInt32|size|0x801",
        "6|char|data|0x801",
        "4|PPtr<$Transform>|target|0x800",
        "5|SInt32|m_FileID|0x801",
        "5|SInt32|m_PathID|0x801",
        "4|int|notTouched|0x800",
        "1|vector|toggles|0x8900",
        "2|Array|Array|0x4900",
        "3|SInt32|size|0x900",
        "3|UInt8|data|0x900",
        "1|string|title|0x8800",
        "2|Array|Array|0x4801",
        "3|SInt32|size|0x801",
        "3|char|data|0x801",
    };
    // The whole list is compared in order, fixed part included, so a node that is added, moved,
    // renamed or flagged differently fails here.
    EXPECT_EQ(nodes, golden);
}

TEST_F(ScriptFields, EveryFieldKindReadsBackAndWritesBackByteIdentical)
{
    GameObject& targetObject = MakeGameObjectWithTransform("TargetObject");
    GameObject& other = MakeGameObjectWithTransform("OtherObject");
    MonoBehaviour& peer = MakeScriptBehaviour("AllFieldKinds");
    // The report prints a peer by its number, so "peer=99" below shows that the reference led back
    // to this very behaviour and not to another one of the same script.
    SetScriptField<std::int32_t>(peer, "number", 99);
    MonoBehaviour& source = MakeScriptBehaviour("AllFieldKinds");
    CallScriptFieldFixture("FillAll", {source.GetInstance(), ObjectToScripting(&TransformOf(targetObject)),
                                       ObjectToScripting(&other), peer.GetInstance()});
    std::vector<std::uint8_t> bytes;
    {
        // The script has enum fields that are logged as errors on every transfer; the capture
        // takes those messages in, here and around the read and second write below.
        ScopedLogCapture log;
        bytes = Write(source);
    }

    // The bytes are read into a second behaviour, not back into the source, where a field that the
    // read skipped would still hold its old value and go unnoticed.
    MonoBehaviour& copy = MakeScriptBehaviour("AllFieldKinds");
    {
        ScopedLogCapture log;
        EXPECT_TRUE(ReadObjectFromVector(copy, bytes));
    }
    // Null array elements were made on write; nested classes keep fields that are not serialized.
    EXPECT_EQ(ReportFields(copy.GetInstance()),
              "base=5;flag=True;number=42;small=7;ratio=0.25;precise=0.33333333333333331;title=Grüße;mode=Answer;"
              "tiny=High;unsupported=A;v2=1,2;v3=3,4,5;v4w=9;rect=1,2,3,4;rotation=0.8;m01=2,m10=3;tint=0.2;mask=80;"
              "target=TargetObject;other=OtherObject;peer=99;curve=set;inner=3/inner/TargetObject;inners=2,11,0;"
              "innerList=1;numbers=1,2,3;points=3,9;names=a,,c;toggles=3;bytes=5;targets=2,TargetObject,null;"
              "objects=1;modes=1;hidden=0;shown=14;chain=1");
    std::vector<std::uint8_t> again;
    {
        ScopedLogCapture log;
        // Writing the copy again covers what the report does not print, such as padding, counts
        // and the order of fields. An element that was null in the source is already a stored
        // default one in the first bytes, so it does not make the two bodies differ.
        again = Write(copy);
    }
    EXPECT_EQ(again, bytes);
}

TEST_F(ScriptFields, ReadingFillsNullContainersWithExactlyWhatWasStored)
{
    // FillAll is not called here, so the containers are written just as the new script instance
    // holds them.
    MonoBehaviour& empty = MakeScriptBehaviour("AllFieldKinds");
    ScopedLogCapture log;
    const std::vector<std::uint8_t> bytes = Write(empty);
    MonoBehaviour& copy = MakeScriptBehaviour("AllFieldKinds");
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    // Stored empty: a new empty string, new empty arrays and lists, never null.
    const std::string report = ReportFields(copy.GetInstance());
    // Each expected part includes the semicolons on both sides, so it matches a whole entry:
    // ";numbers=;" is not found in "numbers=1,2,3". The entry "inner=0//null" is a nested object
    // with a zero count, an empty label and no target.
    for (const char* expected : {";title=;", ";numbers=;", ";points=0;", ";names=;", ";innerList=0;", ";inners=0;",
                                 ";objects=0;", ";inner=0//null;"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << " in " << report;
}

TEST_F(ScriptFields, PrivateFieldsFollowTheAttributesOfTheirOwnClass)
{
    // Comparing the complete list checks both directions: a private field that should be stored
    // must be there, and one that should not be must be missing. It also fixes the order, base
    // class before derived class.
    EXPECT_EQ(ScriptFieldNames(MakeScriptBehaviour("FieldPrivateDerived")),
              (std::vector<std::string>{"privateInBase", "markedInDerived", "publicInDerived"}));
    const std::vector<std::string> all = ScriptFieldNames(MakeScriptBehaviour("AllFieldKinds"));
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "baseValue") << "a base class's fields come first";
    // Each of these names is looked for among the top-level fields only, as ScriptFieldNames does
    // not go into nested classes. The last two are the enum fields that the transfers log instead
    // of storing.
    for (const char* absent : {"basePrivate", "hidden", "ignoredStatic", "ignoredReadonly", "ignoredNonSerialized",
                               "ignoredStaticMarked", "ignoredLong", "ignoredChar", "ignoredStruct", "ignoredDoubles",
                               "ignoredObject", "ignoredClass", "ignoredGeneric", "ignoredGrid", "unsupported",
                               "unsupportedArray"})
        EXPECT_EQ(std::count(all.begin(), all.end(), absent), 0) << absent;
    // A count of exactly one fails both when the field is left out and when it is listed twice.
    EXPECT_EQ(std::count(all.begin(), all.end(), "shown"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "precise"), 1);
}

TEST_F(ScriptFields, EnumsOverOtherTypesAreLoggedOnEveryTransfer)
{
    MonoBehaviour& behaviour = MakeScriptBehaviour("AllFieldKinds");
    std::vector<std::uint8_t> bytes;
    {
        // The capture starts after the behaviour was made, so the counts cover the three transfers
        // below and nothing from creating it.
        ScopedLogCapture log;
        TypeTree tree;
        GenerateTypeTree(behaviour, tree);
        bytes = Write(behaviour);
        // The result is not looked at, because only the messages that the read logs matter here.
        ReadObjectFromVector(behaviour, bytes);
        // Counting by message text makes the order of the messages irrelevant, while an unexpected
        // message still adds a key and fails the comparison. Two fields met once by three
        // transfers give two keys with 3 each, six entries in all.
        std::map<std::string, int> counts;
        for (const CapturedLogEntry& entry : log.Entries())
        {
            ++counts[entry.message];
            EXPECT_EQ(entry.logType, kLogTypeError);
        }
        // Type tree, write and read: each meets both fields once.
        EXPECT_EQ(counts, (std::map<std::string, int>{{"Unsupported enum type: unsupported", 3},
                                                      {"Unsupported enum type: unsupportedArray", 3}}));
    }
}

TEST_F(ScriptFields, NestingStopsAtDepthEight)
{
    MonoBehaviour& behaviour = MakeScriptBehaviour("AllFieldKinds");
    // The references are passed as null, since this test looks at the shape of the type tree and
    // not at what the fields refer to.
    CallScriptFieldFixture("FillAll", {behaviour.GetInstance(), nullptr, nullptr, nullptr});
    ScopedLogCapture log;
    TypeTree tree;
    GenerateTypeTree(behaviour, tree);
    const TypeTree* level = FindChild(tree, "chain");
    // The node "chain" is depth 1. The loop checks depths 1 to 7 and steps into "next" after each,
    // seven times, so it ends on the node at depth 8. If a "next" is missing too early, the loop
    // stops with null and the assertion after it fails.
    for (int depth = 1; depth < 8 && level != nullptr; ++depth)
    {
        std::vector<std::string> names;
        for (const TypeTree& child : level->m_Children)
            names.push_back(child.m_Name);
        EXPECT_EQ(names, (std::vector<std::string>{"value", "next", "after"})) << "depth " << depth;
        level = FindChild(*level, "next");
    }
    ASSERT_NE(level, nullptr);
    // At this depth "after" is missing as well as "next": the fields that follow the one leading
    // deeper are left out together with it, so only "value" remains.
    ASSERT_EQ(level->m_Children.size(), 1u) << "depth 8 keeps the fields before the one leading deeper";
    EXPECT_EQ(level->m_Children.front().m_Name, "value");
}

TEST_F(ScriptFields, AScriptWithoutItsClassTransfersTheFixedPartOnly)
{
    MonoScript* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID));
    script->Reset();
    // No class of this name is found in the assembly, which leaves the script asset without a
    // class. Both names are set before Rebuild is called.
    script->SetClassName("NoSuchScriptClass");
    script->SetAssemblyName("Assembly-CSharp.dll");
    script->Rebuild();
    MonoBehaviour& behaviour = MakeScriptBehaviour("RequiresNothing");
    // The size is taken while the behaviour still has a working script without fields, to be
    // compared after the script is exchanged.
    const size_t fixedPart = Write(behaviour).size();
    {
        ScopedLogCapture log;
        behaviour.SetScriptReference(PPtr<MonoScript>(script));
    }
    TypeTree tree;
    GenerateTypeTree(behaviour, tree);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // These are the same four fields that ScriptFieldNames skips. The test walks the tree itself
    // because here the fixed part is what it has to see.
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name"}));
    EXPECT_EQ(Write(behaviour).size(), fixedPart);
    // The script was produced by hand and not by one of the helpers, so the test deletes it
    // itself.
    Object::DestroyAndDelete(script);
}

TEST_F(ScriptFields, InstantiateRemapsReferencesIntoTheCloneAndKeepsOutsideOnes)
{
    GameObject& root = MakeGameObjectWithTransform("Root");
    GameObject& child = MakeGameObjectWithTransform("Child");
    // The child has to hang under the root before the cloning, since that is what makes it part of
    // the copied hierarchy. The third object stays outside.
    TransformOf(child).SetParent(&TransformOf(root));
    GameObject& outside = MakeGameObjectWithTransform("Outside");
    // The behaviour sits on the root itself, so the clone carries a copy of it. One of its
    // references points into the hierarchy and the other out of it.
    MonoBehaviour& behaviour = MakeScriptBehaviour("AllFieldKinds", &root);
    SetScriptField<MonoObject*>(behaviour, "target", ObjectToScripting(&TransformOf(child)));
    SetScriptField<MonoObject*>(behaviour, "other", ObjectToScripting(&outside));

    ScopedLogCapture log;
    GameObject* clone = static_cast<GameObject*>(CloneObject(root));
    ASSERT_NE(clone, nullptr);
    MonoBehaviour* cloneBehaviour = clone->QueryComponent<MonoBehaviour>();
    ASSERT_NE(cloneBehaviour, nullptr);
    Transform* cloneChild = TransformOf(*clone).GetChild(0);
    ASSERT_NE(cloneChild, nullptr);
    // Makes sure that the child was copied. If the clone held the original child, the comparison
    // of "target" below would pass without any remapping.
    EXPECT_NE(cloneChild, &TransformOf(child));
    // The fields hold managed objects, so the native objects are turned into theirs for the
    // comparison. "target" must have moved to the copied child, while "other" must still name the
    // original outside object.
    EXPECT_EQ(GetScriptField<MonoObject*>(*cloneBehaviour, "target"), ObjectToScripting(cloneChild));
    EXPECT_EQ(GetScriptField<MonoObject*>(*cloneBehaviour, "other"), ObjectToScripting(&outside));
    // CloneObject made these, so the test destroys them itself, the child while its parent still
    // exists.
    DestroyTestGameObject(*cloneChild->GetGameObjectPtr());
    DestroyTestGameObject(*clone);
}

TEST_F(ScriptFields, AReferenceToAnObjectOfAnotherClassIsStoredAsNullAndLogged)
{
    GameObject& go = MakeGameObjectWithTransform("Holder");
    MonoBehaviour& behaviour = MakeScriptBehaviour("AllFieldKinds");
    // The field holds a valid transform before the read, so the null found afterwards shows that
    // the read wrote the field and did not just leave it alone.
    SetScriptField<MonoObject*>(behaviour, "target", ObjectToScripting(&TransformOf(go)));
    ScopedLogCapture quiet;
    std::vector<std::uint8_t> bytes = Write(behaviour);
    // Point the stored reference (instance ID, 0) at the game object instead of its transform.
    const std::int32_t transformID = TransformOf(go).GetInstanceID();
    const std::int32_t gameObjectID = go.GetInstanceID();
    bool patched = false;
    // Stored fields start on multiples of four, so stepping by four meets every stored reference.
    // The bound i + 8 keeps both words of the pair inside the body, and the search ends at the
    // first match.
    for (size_t i = 0; i + 8 <= bytes.size() && !patched; i += 4)
    {
        std::int32_t words[2];
        std::memcpy(words, &bytes[i], 8);
        if (words[0] == transformID && words[1] == 0)
        {
            // Only the first word of the pair is replaced. The zero after it stays, so the
            // reference remains well formed and differs only in the object it names.
            std::memcpy(&bytes[i], &gameObjectID, 4);
            patched = true;
        }
    }
    // Without a patched reference the read would meet a correct body and the checks below would
    // say nothing about wrong classes, so the test stops here.
    ASSERT_TRUE(patched);
    // A second capture starts empty, so the counts below leave out what the write logged.
    ScopedLogCapture log;
    // A reference of the wrong class does not count as damage: the read succeeds, and the one
    // field becomes null with a message.
    EXPECT_TRUE(ReadObjectFromVector(behaviour, bytes));
    EXPECT_EQ(GetScriptField<MonoObject*>(behaviour, "target"), nullptr);
    EXPECT_EQ(log.CountContaining("The script field 'target' of "), 1u);
    EXPECT_EQ(log.CountContaining("refers to an object of class GameObject where the field holds Transform"), 1u);
}

namespace
{
// The bytes are taken by value, so the caller's fixed part stays unchanged and can start every
// case. Each word is appended as four bytes.
std::vector<std::uint8_t> WithWords(std::vector<std::uint8_t> bytes, std::initializer_list<std::int32_t> words)
{
    for (std::int32_t word : words)
        AppendValue(bytes, word);
    return bytes;
}
}

TEST_F(ScriptFields, DamagedBodiesAreReadOnlyWithinTheirBytesAndNameTheField)
{
    MonoBehaviour& reference = MakeScriptBehaviour("FieldOtherList");
    std::vector<std::uint8_t> fixedPart = Write(reference);
    ASSERT_GE(fixedPart.size(), 12u);
    // Each of the three empty arrays is stored as a four-byte count of 0, 12 bytes together.
    // Cutting them off leaves the bare fixed part, to which each case adds its own body in the
    // order names, inners, numbers.
    fixedPart.resize(fixedPart.size() - 12);    // three empty arrays

    // One name is announced with a length of 1000, but only four bytes follow it.
    std::vector<std::uint8_t> cutString = WithWords(fixedPart, {1, 1000});
    cutString.insert(cutString.end(), {'a', 'b', 'c', 0});
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* field;
    };
    // The words are read in field order. {0, 0, -5} gives no names, no inners and then -5 numbers.
    // {0, 2, 7} gives no names and two inners, then ends after the first word of the first one, so
    // the error names the nested field "label" and not "inners". The count 0x40000000 times four
    // bytes is 2^32, which would wrap to 0 in 32 bits, so a size computed that way would seem to
    // fit.
    const Case cases[] = {
        {"a string count beyond the bytes left", WithWords(fixedPart, {0x7FFFFFFF}), "names"},
        {"a cut string", cutString, "names"},
        {"a nested-class count beyond the bytes left", WithWords(fixedPart, {0, 0x40000000}), "inners"},
        {"a negative count", WithWords(fixedPart, {0, 0, -5}), "numbers"},
        {"a body that ends inside a nested element", WithWords(fixedPart, {0, 2, 7}), "label"},
    };
    for (const Case& c : cases)
    {
        // On the reference's game object: the bodies name it as the owner.
        MonoBehaviour& behaviour = MakeScriptBehaviour("FieldOtherList", reference.GetGameObjectPtr());
        ScopedLogCapture log;
        EXPECT_FALSE(ReadObjectFromVector(behaviour, c.bytes)) << c.what;
        EXPECT_EQ(log.CountContaining(std::string("The script field '") + c.field + "' of 'FieldOtherList' could not be read"),
                  1u)
            << c.what;
        // The check above looks for the right field, this one for the total: damage is reported
        // once, and neither an enclosing field nor a later one adds a second message.
        EXPECT_EQ(log.CountContaining("could not be read"), 1u) << c.what;
    }
}

TEST_F(ScriptFields, ABodyWrittenForOtherFieldsStaysWithinItsBytes)
{
    GameObject& go = MakeGameObjectWithTransform("Elsewhere");
    MonoBehaviour& source = MakeScriptBehaviour("AllFieldKinds");
    CallScriptFieldFixture("FillAll", {source.GetInstance(), ObjectToScripting(&TransformOf(go)), ObjectToScripting(&go),
                                       nullptr});
    ScopedLogCapture log;
    std::vector<std::uint8_t> bytes = Write(source);
    // The stored script reference (instance ID, 0) names another script class. The target shares
    // the source's game object, which the body names as the owner.
    MonoBehaviour& target = MakeScriptBehaviour("FieldOtherList", source.GetGameObjectPtr());
    // The body names the source's script. It is changed to the target's, so that the bytes laid
    // out for AllFieldKinds are read with the fields of FieldOtherList.
    const std::int32_t from = source.GetScriptInstanceID();
    const std::int32_t to = target.GetScriptInstanceID();
    for (size_t i = 0; i + 8 <= bytes.size(); i += 4)
    {
        std::int32_t words[2];
        std::memcpy(words, &bytes[i], 8);
        // The zero in the second word must match too, so a lone number that happens to equal the
        // ID is not taken for the reference. The script reference lies in the fixed part, ahead of
        // the script's fields, and the first match ends the search.
        if (words[0] == from && words[1] == 0)
        {
            std::memcpy(&bytes[i], &to, 4);
            break;
        }
    }
    // Misread values are the most it can cost; the read never leaves the body.
    ReadObjectFromVector(target, bytes);
    // Whether the read succeeds is left open, since it depends on how the foreign bytes happen to
    // be understood. What must hold is that the behaviour still has its script instance.
    EXPECT_NE(target.GetInstance(), nullptr);
}

namespace
{
// Writes a file holding one TypeTreeProbe behaviour with the given script fields (JSON members).
bool WriteProbeBehaviour(const std::string& scriptFields, std::vector<std::uint8_t>& bytes, std::string& error)
{
    // Object 2 finds its script through m_PathID 1 in the same file. The given members are put in
    // after "m_Name" and a comma, so they must come without braces, for example "flag": 1, and
    // there must be at least one.
    const std::string description = R"({"objects": [
        {"pathID": 1, "class": "MonoScript", "fields": {"m_Name": "TypeTreeProbe", "m_ClassName": "TypeTreeProbe",
                                                         "m_Namespace": "", "m_AssemblyName": "Assembly-CSharp.dll"}},
        {"pathID": 2, "class": "MonoBehaviour", "fields": {"m_Enabled": 1, "m_Script": {"m_FileID": 0, "m_PathID": 1},
                                                            "m_Name": "", )" + scriptFields + "}}]}";
    DescriptionOptions options;
    options.fieldsApplied = &PrepareScriptObjectForWriting;
    options.layoutChanged = &RenewScriptInstanceForWriting;
    return BuildSerializedFileFromDescription(description, options, bytes, error);
}
}

// A script's bool is stored in a byte, as a byte is, so only the read tells them apart: a bool
// given another number than 0 or 1 is refused.
TEST_F(ScriptFields, TheDataWriterRefusesBoolsThatAreNeitherZeroNorOne)
{
    struct Case
    {
        const char* fields;
        const char* error;  // empty: written
    };
    // The second case places the bad value last in an array, so the elements before it are
    // accepted and it is still found. The third shows that 0 and 1 pass, both alone and in an
    // array.
    const Case cases[] = {
        {R"("flag": 2)", "field \"flag\" is a bool: it takes 0 or 1, not 2"},
        {R"("toggles": [1, 0, 255])", "is a bool: it takes 0 or 1, not 255"},
        {R"("flag": 1, "toggles": [0, 1])", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fields);
        std::vector<std::uint8_t> bytes;
        std::string error;
        ScopedLogCapture log;
        // An empty expected error stands for success, so the write must return true exactly for
        // those cases.
        EXPECT_EQ(WriteProbeBehaviour(c.fields, bytes, error), c.error[0] == '\0') << error;
        // Searching for an empty string finds it at position 0, so this line passes for the
        // written case and checks the text only for the refused ones.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(ScriptFields, TheDataWriterGivesABehaviourItsScriptFieldsWithoutReportingDamage)
{
    // The writer reads the fixed part first; reading "m_Script" gives the behaviour the script's
    // fields, which the bytes laid out for the fixed part do not hold. That read is expected to
    // come up short and is retried in the new layout: nothing is reported.
    std::vector<std::uint8_t> bytes;
    std::string error;
    ScopedLogCapture log;
    ASSERT_TRUE(WriteProbeBehaviour(R"("flag": 1, "number": 1234567)", bytes, error)) << error;
    // Not a single message is allowed, so a first read that reported its shortfall would fail here
    // even though the file came out right.
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    // The script field made it into the file.
    const std::int32_t number = 1234567;
    // 1234567 is 0x12D687, stored as 87 D6 12 00. The search tries every offset, so it does not
    // depend on the file's layout, and the number is large enough not to be mistaken for a count
    // or an ID.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), reinterpret_cast<const std::uint8_t*>(&number),
                          reinterpret_cast<const std::uint8_t*>(&number) + 4),
              bytes.end());
}
