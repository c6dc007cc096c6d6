/*
 * Writes small serialized files from text descriptions, loads transform hierarchies from them and
 * checks the links, positions and log messages that result. WriteFile turns a description into
 * bytes inside the scoped data folder, whose manager then maps a path and path ID to an instance
 * ID; loading by that ID brings in the objects. Files must therefore be written before anything in
 * them is loaded, and loaded objects are deleted before the folder goes away. One test covers
 * links between two files, the other covers parent links that form a loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Tests/ScopedDataFolder.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"

// Hierarchies read from files: children and references that cross files, and hierarchies whose
// parent links were damaged into a loop.
namespace
{
class TransformFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSerializedFileTestClasses();
        m_Data.reset(new ScopedDataFolder);
    }
    void TearDown() override
    {
        // The objects go first, while the folder and the manager they were loaded through still
        // exist.
        DeleteAllSerializedTestObjects();
        m_Data.reset();
    }

    // The ASSERT macros need a function returning void, and a failure leaves only this helper: the
    // calling test carries on and fails again at its first load.
    void WriteFile(const std::string& name, const std::string& description)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(BuildSerializedFileFromDescription(description, bytes, error)) << error;
        ASSERT_TRUE(WriteFileBytes(m_Data->File(name), bytes));
    }

    int ID(const char* path, int pathID) { return m_Data->Manager().GetInstanceIDFromPathAndFileID(path, pathID); }

    // Searches the object table for the size recorded in the file, not the size in memory. The
    // manager must already know the file. A path ID that is not in the table gives -1, which
    // matches no real size.
    std::int32_t StoredSize(const char* path, int pathID)
    {
        for (const SerializedObjectEntry& entry : m_Data->Manager().GetSerializedFileByPath(path)->GetObjectTable())
        {
            if (entry.pathID == pathID)
                return entry.byteSize;
        }
        return -1;
    }

    // Owns the folder and, through it, the manager. It is replaced for each test, and for each
    // case of the loop test.
    std::unique_ptr<ScopedDataFolder> m_Data;
};

// Gives a printable name for a null transform or one without a game object too, so a broken link
// shows up as a failed comparison and not as a crash.
const char* NameOf(Transform* transform)
{
    return transform != nullptr && transform->GetGameObjectPtr() != nullptr ? transform->GetGameObjectPtr()->GetName()
                                                                            : "(none)";
}

// "a.assets": Root at x 1 with the children Near (same file, y 2, holding a component whose asset
// is in "b.assets") and Far ("b.assets", z 3, whose parent link points back into "a.assets").
TEST_F(TransformFileTest, AGameObjectLoadsWithItsChildrenAndReferencesInAnotherFile)
{
    // A reference without m_FileID stays in its own file, and m_FileID 1 means the first entry of
    // "externals". The second child, file 1 and path 2, is therefore Far's transform in
    // "b.assets".
    WriteFile("a.assets", R"({
        "externals": ["b.assets"],
        "objects": [
            {"pathID": 1, "class": "GameObject", "fields": {"m_Name": "Root",
                "m_Component": [{"first": 4, "second": {"m_PathID": 2}}]}},
            {"pathID": 2, "class": "Transform", "fields": {"m_GameObject": {"m_PathID": 1},
                "m_LocalPosition": {"x": 1, "y": 0, "z": 0},
                "m_Children": [{"m_PathID": 4}, {"m_FileID": 1, "m_PathID": 2}]}},
            {"pathID": 3, "class": "GameObject", "fields": {"m_Name": "Near", "m_Component": [
                {"first": 4, "second": {"m_PathID": 4}}, {"first": 163, "second": {"m_PathID": 5}}]}},
            {"pathID": 4, "class": "Transform", "fields": {"m_GameObject": {"m_PathID": 3},
                "m_LocalPosition": {"x": 0, "y": 2, "z": 0}, "m_Father": {"m_PathID": 2}}},
            {"pathID": 5, "class": "SerializedTestComponent", "fields": {"m_GameObject": {"m_PathID": 3},
                "m_Asset": {"m_FileID": 1, "m_PathID": 3}}}
        ]})");
    // Here file 1 is "a.assets", so Far's father is Root's transform. The two files refer to each
    // other, and loading Root has to finish although Far leads back to it.
    WriteFile("b.assets", R"({
        "externals": ["a.assets"],
        "objects": [
            {"pathID": 1, "class": "GameObject", "fields": {"m_Name": "Far",
                "m_Component": [{"first": 4, "second": {"m_PathID": 2}}]}},
            {"pathID": 2, "class": "Transform", "fields": {"m_GameObject": {"m_PathID": 1},
                "m_LocalPosition": {"x": 0, "y": 0, "z": 3}, "m_Father": {"m_FileID": 1, "m_PathID": 2}}},
            {"pathID": 3, "class": "SerializedTestObject", "fields": {"m_Value": 77}}
        ]})");

    ScopedLogCapture log;
    const int rootID = ID("a.assets", 1);
    EXPECT_EQ(2, rootID);
    GameObject* root = static_cast<GameObject*>(LoadObjectByInstanceID(rootID));
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("Root", root->GetName());
    Transform* transform = root->QueryComponent<Transform>();
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ(ID("a.assets", 2), transform->GetInstanceID());

    // Fatal on a mismatch, because the two GetChild calls below rely on both children being there.
    // Their order is that of m_Children in the file.
    ASSERT_EQ(2, transform->GetChildrenCount());
    Transform* near = transform->GetChild(0);
    Transform* far = transform->GetChild(1);
    ASSERT_NE(nullptr, near);
    ASSERT_NE(nullptr, far);
    EXPECT_STREQ("Near", NameOf(near));
    EXPECT_STREQ("Far", NameOf(far));
    EXPECT_EQ(transform, near->GetParent());
    EXPECT_EQ(transform, far->GetParent());
    EXPECT_EQ("b.assets", m_Data->Manager().InstanceIDToPathName(far->GetInstanceID()));
    // Positions include the parent's. With no rotation or scale described they simply add up: (1,
    // 0, 0) + (0, 2, 0) for Near and (1, 0, 0) + (0, 0, 3) for Far.
    EXPECT_EQ(Vector3f(1, 2, 0), near->GetPosition());
    EXPECT_EQ(Vector3f(1, 0, 3), far->GetPosition());

    SerializedTestComponent* component = near->GetGameObjectPtr()->QueryComponent<SerializedTestComponent>();
    ASSERT_NE(nullptr, component);
    // Follows file 1, path 3 from "a.assets" to the object in "b.assets" whose value is 77.
    Object* asset = component->m_Asset.Resolve();
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(77, static_cast<SerializedTestObject*>(asset)->m_Value);
    EXPECT_EQ(ID("b.assets", 3), asset->GetInstanceID());
    EXPECT_EQ(0u, log.Count()) << log.ConsoleText();

    // Pose (40 bytes), game object, father and the children's count take 60 bytes, each child 8.
    EXPECT_EQ(60 + 8 * 2, StoredSize("a.assets", 2));
    // Near has no children and shows the fixed part alone: 40 for the pose, 8 for each of the two
    // references and 4 for the count. Root adds two child references of 8 bytes and comes to 76.
    EXPECT_EQ(60, StoredSize("a.assets", 4));
}

// Parent links that lead back to where they started, with children lists that agree with them:
// loading ends, the loop is cut at one link with an error naming the file, and what remains is a
// consistent hierarchy.
TEST_F(TransformFileTest, AParentLoopInAFileIsCutWithAnErrorNamingTheFile)
{
    struct Case
    {
        const char* what;
        const char* objects;
        // Path IDs must run from 1 to this number without gaps: it selects the object to load
        // first and bounds the checking loop.
        int transforms;
    };
    // The children lists mirror the father links, so neither side alone reveals the damage. In the
    // last case the fathers run 1 to 3 to 2 and back to 1, while 4 hangs below 1 without being
    // part of the ring.
    const Case cases[] = {
        {"two transforms, each the other's parent and child",
         R"({"pathID": 1, "class": "Transform", "fields": {"m_Father": {"m_PathID": 2}, "m_Children": [{"m_PathID": 2}]}},
            {"pathID": 2, "class": "Transform", "fields": {"m_Father": {"m_PathID": 1}, "m_Children": [{"m_PathID": 1}]}})",
         2},
        {"two transforms in a loop, one listed twice by the other",
         R"({"pathID": 1, "class": "Transform", "fields": {"m_Father": {"m_PathID": 2}, "m_Children": [{"m_PathID": 2}, {"m_PathID": 2}]}},
            {"pathID": 2, "class": "Transform", "fields": {"m_Father": {"m_PathID": 1}, "m_Children": [{"m_PathID": 1}]}})",
         2},
        {"a transform that is its own parent",
         R"({"pathID": 1, "class": "Transform", "fields": {"m_Father": {"m_PathID": 1}, "m_Children": [{"m_PathID": 1}]}})",
         1},
        {"three transforms in a ring under a fourth that hangs from the ring",
         R"({"pathID": 1, "class": "Transform", "fields": {"m_Father": {"m_PathID": 3}, "m_Children": [{"m_PathID": 2}, {"m_PathID": 4}]}},
            {"pathID": 2, "class": "Transform", "fields": {"m_Father": {"m_PathID": 1}, "m_Children": [{"m_PathID": 3}]}},
            {"pathID": 3, "class": "Transform", "fields": {"m_Father": {"m_PathID": 2}, "m_Children": [{"m_PathID": 1}]}},
            {"pathID": 4, "class": "Transform", "fields": {"m_Father": {"m_PathID": 1}}})",
         4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DeleteAllSerializedTestObjects();
        // Emptied in a separate step, because reset(new ScopedDataFolder) would construct the new
        // folder before destroying the old one, and the two would exist at the same time.
        m_Data.reset();
        m_Data.reset(new ScopedDataFolder);
        WriteFile("loop.assets", std::string(R"({"objects": [)") + c.objects + "]}");

        ScopedLogCapture log;
        // Loading from the last one: the loop is closed while its first members are still being read.
        Transform* loaded = static_cast<Transform*>(LoadObjectByInstanceID(ID("loop.assets", c.transforms)));
        ASSERT_NE(nullptr, loaded);
        // Exactly one message per case: a second would mean that more than one link was cut or
        // that the same loop was reported again.
        EXPECT_EQ(1u, log.CountContaining("CheckConsistency: Transform is its own ancestor; its parent link was cut "
                               "(file \"loop.assets\")"))
            << log.ConsoleText();

        int roots = 0;
        for (int pathID = 1; pathID <= c.transforms; ++pathID)
        {
            Transform* t = static_cast<Transform*>(LoadObjectByInstanceID(ID("loop.assets", pathID)));
            ASSERT_NE(nullptr, t);
            // Without a loop, a chain of n transforms gives its lowest member at most n - 1
            // ancestors: 3 for the ring with four, 0 for the transform that was its own parent.
            EXPECT_LE(t->CountParents(), c.transforms - 1);
            Transform* parent = t->GetParent();
            // Links are checked from both ends. A transform with a parent must be in that parent's
            // list, and the loop below demands that listed children point back. A cut that cleared
            // the father but left the entry in the old parent's list would fail there.
            if (parent == nullptr)
                ++roots;
            else
                EXPECT_NE(parent->ChildrenEnd(), parent->FindChild(t)) << "path ID " << pathID;
            for (int i = 0; i < t->GetChildrenCount(); ++i)
                EXPECT_EQ(t, t->GetChild(i)->GetParent()) << "path ID " << pathID;
        }
        // Every transform starts with a father, so one root means that exactly one link was cut.
        // In the last case, four links become three and the hierarchy still hangs together.
        EXPECT_EQ(1, roots);
    }
}
} // namespace
