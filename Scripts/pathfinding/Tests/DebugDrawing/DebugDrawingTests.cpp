// The pathfinding manager's debug drawing, seen through a recorder installed in the gizmo
// bindings: the managed fixtures (DrawingFixtures.cs) set a manager up, the test sends it the
// "OnDrawGizmos" message and checks what was drawn.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/Generated/GizmoRecorder.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Position of the fixture assembly, counted from 0, in the list that main passes to
// LoadTestAssemblies; the two have to change together.
const int kFixtureAssembly = 3;

// One recorded call. What a and b mean depends on kind: the two ends of a line, or the centre and
// size of a cube. A sphere uses a as its centre and is the only kind to set radius.
struct Drawn
{
    std::string kind;
    ColorRGBAf color;
    Vector3f a, b;
    float radius = 0;
};

// Turns the stream of gizmo calls into a list in drawing order. The colour is state set by a
// separate call, so each entry takes a copy of the current one and later changes leave it alone.
class Recorder : public GizmoRecorder
{
public:
    void SetColor(const ColorRGBAf& color) override { m_Color = color; }
    void DrawLine(const Vector3f& from, const Vector3f& to) override { drawn.push_back({"line", m_Color, from, to}); }
    void DrawCube(const Vector3f& center, const Vector3f& size) override { drawn.push_back({"cube", m_Color, center, size}); }
    void DrawSphere(const Vector3f& center, float radius) override
    {
        drawn.push_back({"sphere", m_Color, center, Vector3f(), radius});
    }

    std::vector<Drawn> drawn;

private:
    // Magenta: no colour set yet.
    ColorRGBAf m_Color{1, 0, 1, 1};
};

// Default stream formatting rounds to six significant digits, so a float close to 0.6 still reads
// "0.6" and the tests can compare text instead of using tolerances.
std::string Text(const ColorRGBAf& c)
{
    std::ostringstream out;
    out << c.r << "," << c.g << "," << c.b << "," << c.a;
    return out.str();
}

std::string Text(const Vector3f& v)
{
    std::ostringstream out;
    out << v.x << "," << v.y << "," << v.z;
    return out.str();
}

// Lines counted by colour, "r,g,b,a:n" in colour order.
std::string LinesByColour(const std::vector<Drawn>& drawn)
{
    // The map sorts by the colour's text, which makes the result independent of the drawing order:
    // "0,1,0,1" comes before "1,1,1,1".
    std::map<std::string, int> counts;
    for (const Drawn& d : drawn)
    {
        if (d.kind == "line")
            ++counts[Text(d.color)];
    }
    std::string out;
    for (const auto& entry : counts)
        out += (out.empty() ? "" : " ") + entry.first + ":" + std::to_string(entry.second);
    return out;
}

// Invokes a static method of DrawingFixtures, looked up by its name and number of arguments. As
// Mono expects, an object is passed as its own pointer and a value such as a bool by its address.
// A missing method or an exception marks the test as failed without ending it; for a missing
// method the result is null, which Draw then rejects.
MonoObject* CallFixture(const char* method, std::vector<void*> args = {})
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(kFixtureAssembly);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "", "DrawingFixtures") : nullptr;
    MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, int(args.size())) : nullptr;
    if (found == nullptr)
    {
        ADD_FAILURE() << "fixture method missing: " << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
        ADD_FAILURE() << method << " threw " << mono_class_get_name(mono_object_get_class(exception));
    return result;
}

// googletest builds a new fixture object for each test, so each starts with an empty recorder.
// TearDown takes the recorder out of the bindings before the object that owns it is destroyed.
class PathfindingDebugDrawing : public ::testing::Test
{
protected:
    void SetUp() override { SetGizmoRecorder(&recorder); }
    void TearDown() override { SetGizmoRecorder(nullptr); }

    // Sends the manager its gizmo message, as the engine's gizmo pass does.
    void Draw(MonoObject* manager)
    {
        ASSERT_NE(nullptr, manager);
        // Leaves only the calls of this pass, so a test can draw twice and compare the counts. The
        // recorder's current colour is not reset and carries over from the pass before.
        recorder.drawn.clear();
        MonoMethod* message = mono_class_get_method_from_name(mono_object_get_class(manager), "OnDrawGizmos", 0);
        ASSERT_NE(nullptr, message) << "the manager receives \"OnDrawGizmos\"";
        MonoObject* exception = nullptr;
        mono_runtime_invoke(message, manager, nullptr, &exception);
        // A failed ASSERT here returns from Draw only; the calling test goes on with whatever was
        // recorded.
        ASSERT_EQ(nullptr, exception);
    }

    Recorder recorder;
};
}  // namespace

TEST_F(PathfindingDebugDrawing, DefaultsDrawTheGridBoxesAndTheLinkMarkersOnly)
{
    Draw(CallFixture("Defaults"));
    EXPECT_EQ("0,1,0,1:1 1,1,1,1:24", LinesByColour(recorder.drawn)) << "12 white edges per grid, one green link";
    ASSERT_EQ(25u, recorder.drawn.size()) << "lines only";
    // The first grid's box: its two nodes (0..2 on x) grown by 1 on every side.
    float length = 0;
    // Relies on the drawing order: the first twelve entries have to be the edges of the first
    // grid's box.
    for (int i = 0; i < 12; ++i)
    {
        const Drawn& edge = recorder.drawn[i];
        for (const Vector3f& end : {edge.a, edge.b})
        {
            EXPECT_TRUE((end.x == -1 || end.x == 3) && (end.y == -1 || end.y == 1) && (end.z == -1 || end.z == 1))
                << "edge ends on the box's corners: " << Text(end);
        }
        // One edge along an axis adds its length. Four of length 4 along x and eight of length 2
        // along y and z make 32; an x edge in place of a y edge would make 34. These small whole
        // numbers are exact in float, so plain equality works.
        length += std::fabs(edge.b.x - edge.a.x) + std::fabs(edge.b.y - edge.a.y) + std::fabs(edge.b.z - edge.a.z);
    }
    EXPECT_EQ(4 * (4 + 2 + 2), length) << "twelve distinct axis-aligned edges";
    // The link is drawn after both boxes and is therefore the last entry.
    const Drawn& link = recorder.drawn.back();
    EXPECT_EQ("0,0,0 2,0,0", Text(link.a) + " " + Text(link.b)) << "between the two nodes";
}

TEST_F(PathfindingDebugDrawing, AConnectMarkerOffEveryGridIsRedFromItsOwnStart)
{
    Draw(CallFixture("MarkerOffTheGrids"));
    // A single entry also shows that this fixture draws no grid boxes.
    ASSERT_EQ(1u, recorder.drawn.size());
    EXPECT_EQ("1,0,0,1", Text(recorder.drawn[0].color));
    EXPECT_EQ("50,0,50 2,0,0", Text(recorder.drawn[0].a) + " " + Text(recorder.drawn[0].b)) << "to the node at its end";
}

TEST_F(PathfindingDebugDrawing, AnUnwalkableNodeIsAHalfTransparentRedCubeAndTheMeshIsDrawnPerGrid)
{
    MonoObject* manager = CallFixture("UnwalkableNodeOnAMesh");
    Draw(manager);
    ASSERT_FALSE(recorder.drawn.empty());
    const Drawn& cube = recorder.drawn[0];
    EXPECT_EQ("cube", cube.kind);
    EXPECT_EQ("1,0,0,0.5", Text(cube.color));
    EXPECT_EQ("0.6,0.6,0.6", Text(cube.b)) << "0.3 times the node size of 2";
    // A centroid is a sum divided by three, and 2/3 has no exact float value, hence the tolerance.
    EXPECT_NEAR(2.0f / 3.0f, cube.a.x, 1e-5f) << "at the first centroid";
    // The other node has no walkable neighbour and draws nothing; the mesh's two triangles are
    // three lines each.
    EXPECT_EQ("0.5,0.5,0.5,0.7:6", LinesByColour(recorder.drawn));
    // One cube and six mesh lines.
    EXPECT_EQ(7u, recorder.drawn.size());

    // Passed by address, so changing this variable changes what the second AddSecondMeshGrid call
    // receives.
    bool drawn = true;
    CallFixture("AddSecondMeshGrid", {manager, &drawn});
    Draw(manager);
    EXPECT_EQ("0.5,0.5,0.5,0.7:12", LinesByColour(recorder.drawn)) << "once for each drawn grid";
    drawn = false;
    CallFixture("AddSecondMeshGrid", {manager, &drawn});
    // The count falls from 12 to 6, so the grid shown after the first AddSecondMeshGrid call no
    // longer adds its lines either.
    Draw(manager);
    EXPECT_EQ("0.5,0.5,0.5,0.7:6", LinesByColour(recorder.drawn)) << "not for a grid whose nodes are hidden";
}

TEST_F(PathfindingDebugDrawing, CostColoursRunFromGreenToRedOverTheScale)
{
    Draw(CallFixture("CostFromStart"));
    ASSERT_EQ(2u, recorder.drawn.size());
    // Red rises and green falls by the same share: 150 / 300 gives 0.5 of each, and a cost of 0
    // leaves pure green.
    EXPECT_EQ("0.5,0.5,0,1", Text(recorder.drawn[0].color)) << "G 150 of 300: halfway";
    EXPECT_EQ("0,1,0,1", Text(recorder.drawn[1].color)) << "G 0: green";
}

TEST_F(PathfindingDebugDrawing, DrawingMakesTheManagerActiveEvenWithNothingToDraw)
{
    MonoObject* manager = CallFixture("NothingToDraw");
    // Checked first, because the final check proves something about drawing only if the manager
    // was inactive before. IsActive returns a boxed bool, and unboxing gives a pointer to its
    // value.
    ASSERT_FALSE(*static_cast<bool*>(mono_object_unbox(CallFixture("IsActive", {manager}))));
    Draw(manager);
    EXPECT_TRUE(recorder.drawn.empty());
    EXPECT_TRUE(*static_cast<bool*>(mono_object_unbox(CallFixture("IsActive", {manager}))));
}

// Fills the listed manager slots that are still empty after engine start-up. Slots already filled
// keep their manager, and a class ID of -1 marks a slot for which none is created.
static void CreateTestManagers()
{
    const int slots[] = {ManagerTable::kPlayerSettings, ManagerTable::kInputManager, ManagerTable::kTagManager,
                         ManagerTable::kTimeManager, ManagerTable::kDelayedCallManager, ManagerTable::kBuildSettings};
    ManagerTable& table = GetManagerTable();
    for (int slot : slots)
    {
        if (table.managers[slot] == nullptr && table.managerClassIDs[slot] != -1)
            table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The steps build on one another: runtime, engine, managers, then the assemblies with the
    // fixtures. A failure to start the runtime ends the program with code 1 before any test runs.
    if (!StartMonoRuntimeForTests())
    {
        fprintf(stderr, "The managed runtime could not be started.\n");
        return 1;
    }
    InitializeEngine();
    InitializeEngineGraphics();
    CreateTestManagers();
    LoadTestAssemblies({"VemtaEngine.dll", "", "VemtaGameFirstPass.dll", "PathfindingDrawingFixtures.dll"}, nullptr);
    // Without this check a missing assembly would show up as a separate "fixture method missing"
    // failure in each test.
    if (GetMonoManager().GetAssemblyImage(kFixtureAssembly) == nullptr)
    {
        fprintf(stderr, "The test assemblies could not be loaded.\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
