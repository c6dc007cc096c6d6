// How the GUI manager delivers events to the OnGUI behaviours: a layout pass that collects depths,
// input front to back stopping at the first user, repaint back to front, the windows between the
// behaviours at depth 0 or less and those above, and the fate of exceptions. The fixture scripts
// live in Managed/TestScripts/GUIFixtures.cs.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

namespace
{
// Writes the windows pass, the windows flag and the end of a tab search into the scripts' trace, so
// that one trace shows the whole order.
class TraceObserver : public GUIManagerObserver
{
public:
    // The callback also comes for layout events. Leaving those out keeps one "windows" in the
    // trace for each event a test sends, without a second one from the layout pass.
    void WindowsRan(int eventType) override
    {
        if (eventType != EventRecord::kLayout)
            Add("windows");
    }
    void WindowsFlagGiven(MonoBehaviour&, int eventType) override
    {
        // Only a repaint records the flag, so the expected input traces below hold no "flag"
        // wherever the windows ran.
        if (eventType == EventRecord::kRepaint)
            Add("flag");
    }
    // The sign alone picks the text: -1 gives "tab-1", and zero would read as "tab+1".
    void TabSearchEnded(int direction) override { Add(direction < 0 ? "tab-1" : "tab+1"); }

private:
    // Appends one line through the managed trace class, looked up by name and parameter count. The
    // null object in the invoke means that the managed Add has to be static.
    static void Add(const char* line)
    {
        MonoMethod* add = mono_class_get_method_from_name(TestScriptClass("BehaviourTrace"), "Add", 1);
        // mono_runtime_invoke takes an array of pointers. A string goes in as the object reference
        // itself, while an int would go in by address, as the keyboard control test does.
        void* arguments[] = {StringToScripting(line)};
        mono_runtime_invoke(add, nullptr, arguments, nullptr);
    }
};

// Gives each test a new GUI manager with the observer attached and one empty game object. A test
// adds fixture behaviours to it, sends events and compares the joined trace.
class GUIDispatch : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { SetUpScriptBehaviourTests(); }

    void SetUp() override
    {
        ResetScriptFrameState();
        CreateGUIManager();
        GetGUIManager().SetObserver(&observer);
        go = &NewTestGameObject("GUI");
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse. The behaviours go while the manager still exists, and the
        // manager drops the observer's address, which points into this fixture, before it is
        // destroyed itself.
        DestroyTestGameObject(*go);
        GetGUIManager().SetObserver(nullptr);
        DestroyGUIManager();
        // Taking the trace also empties it, so lines written during the destruction above do not
        // show up in the next test.
        TakeTrace();
    }

    static EventRecord Make(int type, float x = 0.0f, float y = 0.0f)
    {
        EventRecord event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        return event;
    }

    // Queues one event and processes the queue at once, so the deliveries are already in the trace
    // when this returns.
    static void Input(const EventRecord& event)
    {
        GetGUIManager().QueueEvent(event);
        GetGUIManager().ProcessInputEvents();
    }

    // Runs a static fixture method picked by name and argument count and turns its result into
    // text. The method must return nothing, an int or a string, because whatever is not null or a
    // boxed int is read as a string.
    static std::string CallFixture(const char* method, std::vector<void*> args = {})
    {
        MonoMethod* found = mono_class_get_method_from_name(TestScriptClass("GUIFixtures"), method, int(args.size()));
        MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), nullptr);
        if (result == nullptr)
            return "";
        if (mono_object_get_class(result) == mono_get_int32_class())
            return std::to_string(*static_cast<int*>(mono_object_unbox(result)));
        return StringFromScripting(reinterpret_cast<MonoString*>(result));
    }

    TraceObserver observer;
    GameObject* go = nullptr;
};

TEST_F(GUIDispatch, InputGoesFrontToBackWithTheWindowsBeforeTheFirstAboveZeroAndRepaintGoesBack)
{
    AddCreatedBehaviour(*go, "GUIAtZeroA");
    AddCreatedBehaviour(*go, "GUIAtOneB");
    AddCreatedBehaviour(*go, "GUIAtOneC");
    // Drops whatever the set-up wrote, so that the first comparison sees only the lines of the
    // event.
    TakeTrace();

    Input(Make(EventRecord::kMouseDown));
    EXPECT_EQ("A.MouseDown|windows|B.MouseDown|C.MouseDown", TakeTrace());
    // The repaint runs the windows first but draws the behaviours in the opposite order. The flag
    // goes to B, the same behaviour that had the windows right before it on input.
    GetGUIManager().Repaint();
    EXPECT_EQ("windows|C.Repaint|flag|B.Repaint|A.Repaint", TakeTrace());
}

TEST_F(GUIDispatch, AllAtZeroOrLessPutTheWindowsBeforeTheBackMost)
{
    AddCreatedBehaviour(*go, "GUIAtZeroA");
    // Added second but sorted first, since the depth and not the order of adding decides. With no
    // behaviour above zero, the windows fall before A, the last in the order.
    AddCreatedBehaviour(*go, "GUIAtMinusOneD");
    TakeTrace();

    // Sorted: D (-1), A (0).
    Input(Make(EventRecord::kMouseUp));
    EXPECT_EQ("D.MouseUp|windows|A.MouseUp", TakeTrace());
    GetGUIManager().Repaint();
    EXPECT_EQ("windows|flag|A.Repaint|D.Repaint", TakeTrace());
}

TEST_F(GUIDispatch, AUsedEventStopsInputAndMarksTheMouseUsed)
{
    AddCreatedBehaviour(*go, "GUIUsesMouseDown");
    AddCreatedBehaviour(*go, "GUIAtOneB");
    TakeTrace();
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());

    // The event is used by the first behaviour, so the walk ends there: neither the windows nor B
    // appear in the trace.
    Input(Make(EventRecord::kMouseDown));
    EXPECT_EQ("User.MouseDown", TakeTrace());
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());
    // Repaint clears it.
    GetGUIManager().Repaint();
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
}

TEST_F(GUIDispatch, AnUnusedMouseDownResetsKeyboardControl)
{
    AddCreatedBehaviour(*go, "GUIAtZeroA");
    int id = 42;
    // An int argument is passed by its address, as mono_runtime_invoke expects for value types.
    CallFixture("SetKeyboardControl", {&id});
    // A mouse up that nobody uses leaves the control at 42, which shows that the later reset to 0
    // comes from the mouse down and not from just any unused mouse event.
    Input(Make(EventRecord::kMouseUp));
    EXPECT_EQ("42", CallFixture("KeyboardControl"));
    Input(Make(EventRecord::kMouseDown));
    EXPECT_EQ("0", CallFixture("KeyboardControl"));
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
}

TEST_F(GUIDispatch, AnUnusedTabEndsTheTabSearchWithItsDirection)
{
    // A lone behaviour at depth 0 is the back-most: the windows run before it.
    AddCreatedBehaviour(*go, "GUIAtZeroA");
    TakeTrace();
    struct Case
    {
        int modifiers;
        std::uint16_t character;
        const char* trace;
    };
    // Characters 9 and 25 both end a tab search, and 'x' does not. The direction comes from the
    // modifier: 25 without shift still gives tab+1, and 9 with shift gives tab-1.
    const Case cases[] = {
        {EventRecord::kShift, 9, "windows|A.KeyDown|tab-1"},
        {0, 9, "windows|A.KeyDown|tab+1"},
        {0, 25, "windows|A.KeyDown|tab+1"},
        {0, 'x', "windows|A.KeyDown"},
    };
    for (const Case& c : cases)
    {
        EventRecord key = Make(EventRecord::kKeyDown);
        key.modifiers = c.modifiers;
        key.character = c.character;
        Input(key);
        EXPECT_EQ(c.trace, TakeTrace()) << c.character << "," << c.modifiers;
    }
}

TEST_F(GUIDispatch, ABehaviourDisablingItselfDisturbsNoOther)
{
    AddCreatedBehaviour(*go, "GUISelfDisabling");
    AddCreatedBehaviour(*go, "GUIAtOneB");
    AddCreatedBehaviour(*go, "GUIAtOneC");
    TakeTrace();
    // The quitter is in this trace but missing from the repaint below, so it was disabled in
    // between. B and C must still be reached exactly once in each pass, with the windows and the
    // flag in their usual places.
    Input(Make(EventRecord::kMouseDown));
    EXPECT_EQ("Quitter.MouseDown|windows|B.MouseDown|C.MouseDown", TakeTrace());
    GetGUIManager().Repaint();
    EXPECT_EQ("windows|C.Repaint|flag|B.Repaint", TakeTrace());
}

TEST_F(GUIDispatch, MouseMovesReachNoOnGUIButTheNextRepaintCarriesTheirPosition)
{
    AddCreatedBehaviour(*go, "GUIPositionRecorder");
    TakeTrace();
    Input(Make(EventRecord::kMouseMove, 12.0f, 34.0f));
    EXPECT_EQ("", TakeTrace());
    // An empty trace alone could also mean that the move was still waiting. The empty queue proves
    // it was taken, and the repaint below shows its position was kept.
    EXPECT_EQ(0u, GetGUIManager().GetQueuedEventCount());
    GetGUIManager().Repaint();
    EXPECT_EQ("windows|flag|Position.Repaint.12,34", TakeTrace());
}

TEST_F(GUIDispatch, AnOnGUIExceptionIsLoggedOnceAndTheExitExceptionEndsQuietly)
{
    AddCreatedBehaviour(*go, "GUIThrowsInRepaint");
    AddCreatedBehaviour(*go, "GUIExitsInRepaint");
    AddCreatedBehaviour(*go, "GUIAtOneB");
    TakeTrace();
    ScopedLogCapture log;
    GetGUIManager().Repaint();
    EXPECT_EQ(1u, log.CountContaining("broken OnGUI"));
    // The total of one is what shows that the exit exception logs nothing. The count above would
    // not notice an extra entry with another text.
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.Contains("GUIThrowsInRepaint:OnGUI()"));
    // The others still ran; the exit left its OnGUI before its repaint line.
    EXPECT_EQ("Exit.NotReached.Layout|windows|B.Repaint|flag", TakeTrace());
}

// An exception thrown inside a group closes the pass on every kind of event: code that runs after it
// sees no current event, controls refuse to run there, and the next pass starts clean.
TEST_F(GUIDispatch, AnOnGUIExceptionClosesThePassItInterrupted)
{
    AddCreatedBehaviour(*go, "GUIThrowsInsideAGroup");
    const struct
    {
        const char* what;
        void (*deliver)();
    } cases[] = {
        {"repaint", [] { GetGUIManager().Repaint(); }},
        {"mouse down", [] { Input(Make(EventRecord::kMouseDown, 20, 20)); }},
    };
    // Both cases use the same behaviour and manager, so the mouse down also proves that a pass
    // works after the repaint before it was cut short.
    for (const auto& deliver : cases)
    {
        SCOPED_TRACE(deliver.what);
        ScopedLogCapture log;
        deliver.deliver();
        EXPECT_EQ(1u, log.CountContaining("broken OnGUI in a group"));
        // Asked after the delivery has returned, when no pass is open. The GUIClip count comes
        // after this call so that it covers messages from the call as well.
        EXPECT_EQ("current null;button refused", CallFixture("OutsideAPass"));
        EXPECT_EQ(0u, log.CountContaining("GUIClip"));
    }
}

TEST_F(GUIDispatch, ControlIDsRepeatAcrossPassesAndDifferBetweenBehaviours)
{
    AddCreatedBehaviour(*go, "GUIControlIDRecorder");
    AddCreatedBehaviour(*go, "GUIControlIDRecorder");
    TakeTrace();
    GetGUIManager().Repaint();
    // Kept as a copy because taking the trace empties it. The second repaint must then produce the
    // same text, order included.
    const std::string first = TakeTrace();
    GetGUIManager().Repaint();
    EXPECT_EQ(first, TakeTrace());
    const std::size_t split = first.find('|');
    ASSERT_NE(std::string::npos, split);
    EXPECT_NE(first.substr(0, split), first.substr(split + 1));
}
} // namespace
