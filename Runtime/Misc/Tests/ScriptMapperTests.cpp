/*
 * Checks how a table of shader references and names, loaded from bytes, answers lookups: which of
 * several shaders sharing a name wins, how old names are followed and which references are passed
 * over. The fixture holds a ScriptMapper in the manager table and makes shaders; a test feeds
 * their instance IDs to the mapper as serialized pairs, then queries it directly or through
 * FindShaderFormShaderByName. Lookups choose by instance ID, so the order in which a test makes
 * its shaders decides what it expects. The last tests cover the bytes written back and the
 * declared layout.
 */
#include "Runtime/Misc/ScriptMapper.h"

#include <gtest/gtest.h>

#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Misc/Tests/SettingsTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// 13 is 1 | 4 | 8. A shader counts as built-in only with all three bits set, so flags of 1 | 4 = 5
// still make a game shader.
const std::uint32_t kBuiltinHideFlags = 13;

// The destructor body runs before the members are destroyed, so the shaders go while the mapper is
// still alive and can drop them from its table. Constructing the mapper also registers the classes
// MakeShader needs.
class ScriptMapperTest : public ::testing::Test
{
protected:
    ScriptMapperTest() : mapper(ManagerTable::kScriptMapper) {}
    ~ScriptMapperTest() override
    {
        for (Shader* shader : shaders)
            Object::DestroyAndDelete(shader);
    }

    // The fixture owns the result: a test that destroys a shader itself must take it out of the
    // shaders list first.
    Shader* MakeShader(std::uint32_t hideFlags = 0)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID));
        shader->SetHideFlags(hideFlags);
        shaders.push_back(shader);
        return shader;
    }
    // Loads the table from (instance ID, name) pairs in the order given.
    void Load(const std::vector<std::pair<int, std::string>>& entries)
    {
        SerializedBytes data;
        // One entry of ID 5 and "Diffuse" gives 24 bytes: count 1, ID 5, a zero, length 7, seven
        // characters and one padding byte.
        data.Int(static_cast<std::int32_t>(entries.size()));
        for (const std::pair<int, std::string>& entry : entries)
            data.Int(entry.first).Int(0).String(entry.second);
        ASSERT_TRUE(ReadObjectFromVector(*mapper, data.bytes));
    }

    ScopedManager<ScriptMapper> mapper;
    std::vector<Shader*> shaders;
};
}

TEST_F(ScriptMapperTest, GameShaderWinsOverBuiltinShaderOfTheSameName)
{
    // Instance IDs of objects made at run time decrease, so the second shader comes first in the table.
    for (bool builtinFirst : {true, false})
    {
        Shader* first = MakeShader(builtinFirst ? kBuiltinHideFlags : 0);
        Shader* second = MakeShader(builtinFirst ? 0 : kBuiltinHideFlags);
        // On the second pass the first pair is still alive, so the expected shader is found only
        // if loading replaces the table instead of adding to it.
        Load({{first->GetInstanceID(), "Diffuse"}, {second->GetInstanceID(), "Diffuse"}});
        EXPECT_EQ(builtinFirst ? second : first, mapper->FindShader("Diffuse")) << builtinFirst;
    }
}

TEST_F(ScriptMapperTest, BuiltinShadersTakeTheFirstAndGameShadersTheLastByInstanceID)
{
    Shader* builtinA = MakeShader(kBuiltinHideFlags);
    Shader* builtinB = MakeShader(kBuiltinHideFlags);
    Shader* gameA = MakeShader();
    Shader* gameB = MakeShader();
    // The A shaders are listed first, but position does not count: with IDs of -10 for A and -12
    // for B, B is first by ID and A is last.
    Load({{builtinA->GetInstanceID(), "VertexLit"}, {builtinB->GetInstanceID(), "VertexLit"},
          {gameA->GetInstanceID(), "Specular"}, {gameB->GetInstanceID(), "Specular"},
          {MakeShader(1 | 4)->GetInstanceID(), "Partly hidden"}});
    // builtinB was made later, so its instance ID is lower.
    EXPECT_EQ(builtinB, mapper->FindShader("VertexLit"));
    EXPECT_EQ(gameA, mapper->FindShader("Specular"));
    // Not all three built-in bits: counts as a game shader.
    EXPECT_NE(nullptr, mapper->FindShader("Partly hidden"));
    EXPECT_EQ(nullptr, mapper->FindShader("Nothing"));
}

TEST_F(ScriptMapperTest, OldNamesLeadToTheirNewNamesOnce)
{
    Shader* transparent = MakeShader();
    Shader* diffuse = MakeShader();
    Load({{transparent->GetInstanceID(), "Transparent/Diffuse"}, {diffuse->GetInstanceID(), "Diffuse"}});
    // Matching is exact about case and trailing spaces; only the listed old spellings, one of them
    // with a leading space, are followed. "Alpha/Glossy" finds nothing, as the table holds no
    // Glossy shader under either prefix.
    struct Case
    {
        const char* name;
        Shader* expected;
    } cases[] = {
        {"Alpha/Diffuse", transparent}, {" Diffuse", diffuse}, {"alpha/diffuse", nullptr},
        {"Diffuse ", nullptr},          {"Alpha/Glossy", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, mapper->FindShader(c.name)) << c.name;
}

TEST_F(ScriptMapperTest, ReferencesThatDoNotResolveToShadersAreSkipped)
{
    Shader* shader = MakeShader();
    // A missing object, and a live object of another class.
    Load({{424242, "Ghost"}, {mapper->GetInstanceID(), "Ghost"}, {424244, "Mixed"}, {shader->GetInstanceID(), "Mixed"}});
    EXPECT_EQ(nullptr, mapper->FindShader("Ghost"));
    // The unresolved reference must not end the search: the live shader under the same name is
    // still found.
    EXPECT_EQ(shader, mapper->FindShader("Mixed"));
}

TEST_F(ScriptMapperTest, ARepeatedReferenceKeepsItsFirstName)
{
    Shader* shader = MakeShader();
    Load({{shader->GetInstanceID(), "First"}, {shader->GetInstanceID(), "Second"}});
    EXPECT_EQ(shader, mapper->FindShader("First"));
    EXPECT_EQ(nullptr, mapper->FindShader("Second"));
    // A size of one shows that the second pair neither replaced the name nor added an entry.
    EXPECT_EQ(1u, mapper->GetShaders().GetObjectToName().size());
}

TEST_F(ScriptMapperTest, RemovingAShaderForgetsOnlyThatShader)
{
    Shader* kept = MakeShader();
    Shader* removed = MakeShader();
    Shader* unmapped = MakeShader();
    Load({{kept->GetInstanceID(), "Diffuse"}, {removed->GetInstanceID(), "Diffuse"}});

    EXPECT_FALSE(mapper->RemoveShader(unmapped));
    EXPECT_FALSE(mapper->RemoveShader(nullptr));
    EXPECT_EQ(2u, mapper->GetShaders().GetObjectToName().size());

    EXPECT_TRUE(mapper->RemoveShader(removed));
    EXPECT_EQ(1u, mapper->GetShaders().GetObjectToName().size());
    EXPECT_EQ(kept, mapper->FindShader("Diffuse"));
    // Removal only drops the table entry. The shader itself lives on until the fixture destroys
    // it, and a second removal finds nothing to do.
    EXPECT_FALSE(mapper->RemoveShader(removed));
}

TEST_F(ScriptMapperTest, DestroyingAShaderRemovesItFromTheTable)
{
    Shader* shader = MakeShader();
    const int instanceID = shader->GetInstanceID();
    Load({{instanceID, "Diffuse"}});
    // Emptied first, or the fixture's destructor would destroy the same shader again.
    shaders.clear();
    Object::DestroyAndDelete(shader);
    EXPECT_TRUE(mapper->GetShaders().GetObjectToName().empty());
    EXPECT_EQ(nullptr, mapper->FindShader("Diffuse"));
}

TEST_F(ScriptMapperTest, RuntimeShadersAreFoundByNameAndParsedWhenNeeded)
{
    Shader* shader = MakeShader();
    shader->SetScriptText("Shader \"Glow\" { SubShader { Pass { } } }");
    shader->SetNeedsParsing(true);
    Load({{shader->GetInstanceID(), "Glow"}});

    GetCurrentShaderParseName() = "Outer";
    // Starts at a value no check expects, so that the ID has to come from the lookup.
    int instanceID = -1;
    ShaderForm::IntShader* parsed = FindShaderFormShaderByName("Glow", &instanceID);
    ASSERT_NE(nullptr, parsed);
    // The lookup hands out the form the shader itself holds, not a separate copy for the caller.
    EXPECT_EQ(shader->GetShaderFormShader(), parsed);
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_STREQ("Glow", shader->GetName());
    EXPECT_EQ(shader->GetInstanceID(), instanceID);
    EXPECT_FALSE(shader->GetNeedsParsing());

    // A shader that needs no parsing is handed out as it is.
    EXPECT_EQ(parsed, FindShaderFormShaderByName("Glow", &instanceID));
    // Set again so that the last check depends on the failed lookup alone, which must leave the
    // name as it was.
    GetCurrentShaderParseName() = "Outer";
    EXPECT_EQ(nullptr, FindShaderFormShaderByName("Missing", &instanceID));
    EXPECT_EQ(0, instanceID);
    EXPECT_EQ("Outer", GetCurrentShaderParseName());
}

TEST_F(ScriptMapperTest, WritesPairsAndKeepsReferencesOnRemap)
{
    Shader* a = MakeShader();
    Shader* b = MakeShader();
    SerializedBytes data;
    // In instance-ID order: b (made later) first.
    data.Int(2).Int(b->GetInstanceID()).Int(0).String("B").Int(a->GetInstanceID()).Int(0).String("A");
    ASSERT_TRUE(ReadObjectFromVector(*mapper, data.bytes));
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*mapper, written));
    EXPECT_EQ(data.bytes, written);

    const InstanceIDPair table[] = {{b->GetInstanceID(), 77777}};
    // The remap table would turn b's ID into 77777. Finding b under "B" afterwards shows that the
    // mapper's keys were left alone.
    RemapObjectReferences(*mapper, table, 1, 0);
    EXPECT_EQ(b, mapper->FindShader("B"));
}

TEST_F(ScriptMapperTest, TypeTreeDescribesTheNameMap)
{
    TypeTree tree;
    GenerateTypeTree(*mapper, tree);
    EXPECT_EQ("ScriptMapper", tree.m_Type);
    ASSERT_EQ(1u, tree.m_Children.size());
    const TypeTree& shaders = tree.m_Children.front();
    EXPECT_EQ("m_Shaders", shaders.m_Name);
    EXPECT_EQ("NameToObjectMap", shaders.m_Type);
    const TypeTree& objectToName = shaders.m_Children.front();
    EXPECT_EQ("m_ObjectToName", objectToName.m_Name);
    EXPECT_EQ("map", objectToName.m_Type);
    // The map's first child is its array node, and that node's last child is the element, here a
    // pair of reference and name.
    const TypeTree& pair = objectToName.m_Children.front().m_Children.back();
    EXPECT_EQ("data", pair.m_Name);
    EXPECT_EQ("pair", pair.m_Type);
    EXPECT_EQ("PPtr<Shader>", pair.m_Children.front().m_Type);
    EXPECT_EQ("first", pair.m_Children.front().m_Name);
    EXPECT_EQ("string", pair.m_Children.back().m_Type);
    EXPECT_EQ("second", pair.m_Children.back().m_Name);
}
