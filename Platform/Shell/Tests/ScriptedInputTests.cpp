/*
 * Scripted input text is parsed into events and played into a target that turns every delivery
 * into a line of text, so a test can compare whole sequences at once. Parsing checks each line and
 * orders the events by frame; playing up to a frame then delivers what is due and not yet
 * delivered. Complaints go to the log, so a capture has to be open before the parse or load whose
 * messages a test counts.
 */
#include "Platform/Shell/ScriptedInput.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
// Records what playback delivers as text lines.
class RecordingTarget : public ScriptedInputTarget
{
public:
    // Formats the first changed touch, its previous position included, and adds only the size of
    // the list of all touches.
    void TouchEvent(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                    std::size_t allTouchCount) override
    {
        char text[160];
        const ShellTouch& t = touches[0];
        std::snprintf(text, sizeof(text), "touch %llu p%d (%g,%g) from (%g,%g) t=%.4f taps=%d all=%zu",
                      static_cast<unsigned long long>(t.touchID), t.phase, t.x, t.y, t.previousX, t.previousY,
                      t.timestamp, t.tapCount, allTouchCount);
        // The line shows touches[0] alone, so a call that carried several changed touches would
        // otherwise drop the rest unnoticed.
        EXPECT_EQ(1u, touchCount);
        log.push_back(text);
    }
    void TypeText(const std::string& text) override { log.push_back("text [" + text + "]"); }
    void PressKey(TextEntryKey key) override { log.push_back("key " + std::to_string(key)); }
    void KeyState(int keyCode, bool down) override
    {
        // Turning the code back into its name lets the expectations use the same key names as the
        // script.
        log.push_back(std::string(down ? "down [" : "up [") + KeyToString(keyCode) + "]");
    }

    std::vector<std::string> log;
};

TEST(ScriptedInputTest, PlaysTouchesAndKeysByFrameInFileOrder)
{
    // The frame 1 line stands after a frame 2 line to exercise the sorting. A CRLF ending, doubled
    // spaces, tabs, a blank line and comments must not disturb the parse, and the last id is the
    // largest 64-bit value.
    const char* text =
        "# a tap, a drag and some typing\n"
        "0 touch 7 began 10 20\n"
        "\n"
        "2 touch 7 moved 15.5 20\r\n"
        "1 text hello world\n"
        "2  touch 9 began 100 200 2\n"
        "2 touch 7 ended 16 21\n"
        "3 key backspace\n"
        "3 text  x\n"
        "   # indented comment\n"
        "4\tkey\tdone\n"
        "5 touch 9 cancelled 100 200\n"
        "6 touch 18446744073709551615 began 0 0\n";
    ScopedLogCapture log;
    ScriptedInput input;
    ASSERT_TRUE(input.Parse(text, "taps.txt"));
    EXPECT_EQ(0u, log.Count());
    ASSERT_EQ(10u, input.GetEvents().size());
    EXPECT_EQ(5, input.GetEvents()[1].line) << "sorted by frame, stable within a frame";

    RecordingTarget target;
    input.PlayFrame(0, target);
    EXPECT_EQ(1u, target.log.size());
    input.PlayFrame(2, target);  // frames 1 and 2
    input.PlayFrame(2, target);  // nothing new
    input.PlayFrame(6, target);
    EXPECT_TRUE(input.IsFinished());
    // Times are the frame divided by 60, so frame 2 gives 0.0333 and frame 5 gives 0.0833. A touch
    // that ends still counts in its own event (all=2) and is gone afterwards (all=1 at frame 5).
    // Taps come from each line and default to 1, so touch 9 begins with 2 and is cancelled with 1.
    // Only one space after "text" is a separator; the second belongs to the text.
    const std::vector<std::string> expected = {
        "touch 7 p0 (10,20) from (10,20) t=0.0000 taps=1 all=1",
        "text [hello world]",
        "touch 7 p1 (15.5,20) from (10,20) t=0.0333 taps=1 all=1",
        "touch 9 p0 (100,200) from (100,200) t=0.0333 taps=2 all=2",
        "touch 7 p3 (16,21) from (15.5,20) t=0.0333 taps=1 all=2",
        "key 1",
        "text [ x]",
        "key 2",
        "touch 9 p4 (100,200) from (100,200) t=0.0833 taps=1 all=1",
        "touch 18446744073709551615 p0 (0,0) from (0,0) t=0.1000 taps=1 all=1",
    };
    EXPECT_EQ(expected, target.log);
}

TEST(ScriptedInputTest, KeyLinesPressAndReleaseTheInputManagersKeysByName)
{
    ScopedLogCapture log;
    ScriptedInput input;
    // A key name may contain a space, so the name runs to the end of the line, less the trailing
    // space. The space key is never released, which is no error.
    ASSERT_TRUE(input.Parse("0 keydown a\n"
                            "1 keydown left shift \n"
                            "1\tkeydown\tspace\n"
                            "2 keyup a\n"
                            "3 keyup left shift\n",
                            "keys.txt"));
    RecordingTarget target;
    input.PlayFrame(1, target);
    EXPECT_EQ((std::vector<std::string>{"down [a]", "down [left shift]", "down [space]"}), target.log);
    input.PlayFrame(3, target);
    EXPECT_EQ("up [a]", target.log[3]);
    EXPECT_EQ("up [left shift]", target.log[4]);
    EXPECT_EQ(0u, log.Count());
}

TEST(ScriptedInputTest, BadLinesAreReportedWithFileAndLineAndSkipped)
{
    struct Case
    {
        const char* line;
        const char* problem;
    };
    // The numeric cases sit at or past the limits: 4294967296 is 2 to the 32nd,
    // 18446744073709551616 is one more than the largest id accepted above, and 1e40 is beyond the
    // range of a float.
    const Case cases[] = {
        {"x touch 1 began 0 0", "expected a frame number, found 'x'"},
        {"-1 touch 1 began 0 0", "expected a frame number, found '-1'"},
        {"4294967296 key done", "expected a frame number, found '4294967296'"},
        {"3", "expected touch, text, key, keydown or keyup after the frame number"},
        {"3 keydown", "unknown key name ''"},
        {"3 keyup left  shift", "unknown key name 'left  shift'"},
        {"3 keydown A", "unknown key name 'A'"},
        {"3 swipe", "unknown event 'swipe'"},
        {"3 key escape", "expected one key: return, backspace or done"},
        {"3 key done done", "expected one key: return, backspace or done"},
        {"3 text", "text without characters"},
        {"3 touch 1 began 0", "expected touch <id> <phase> <x> <y> [<taps>]"},
        {"3 touch a began 0 0", "bad touch id 'a'"},
        {"3 touch 18446744073709551616 began 0 0", "bad touch id '18446744073709551616'"},
        {"3 touch 1 pressed 0 0", "bad touch phase 'pressed' (began, moved, stationary, ended or cancelled)"},
        {"3 touch 1 began nan 0", "bad touch position 'nan 0'"},
        {"3 touch 1 began 1e40 0", "bad touch position '1e40 0'"},
        {"3 touch 1 began 0 0 -2", "bad tap count '-2'"},
        {"3 touch 1 began 0 0 1 1", "unexpected '1' after the touch"},
        {"3 touch 1 moved 0 0", "touch 1 is not down"},
    };
    for (const Case& test : cases)
    {
        ScopedLogCapture log;
        ScriptedInput input;
        const std::string text = std::string("0 key return\n") + test.line + "\n5 key done\n";
        EXPECT_FALSE(input.Parse(text, "bad.txt")) << test.line;
        ASSERT_EQ(1u, log.Count()) << test.line;
        EXPECT_EQ(std::string("Scripted input 'bad.txt' line 2: ") + test.problem, log.Entries()[0].message);
        // Masking checks the error bit alone and lets the mode carry other bits.
        EXPECT_EQ(kLogModeError, log.Entries()[0].mode & kLogModeError);
        EXPECT_EQ(2u, input.GetEvents().size()) << "the other lines still play: " << test.line;
    }
}

TEST(ScriptedInputTest, TouchesMustBeginOnceBeforeTheyMoveOrEnd)
{
    ScopedLogCapture log;
    ScriptedInput input;
    EXPECT_FALSE(input.Parse("1 touch 4 began 0 0\n"
                             "2 touch 4 began 5 5\n"
                             "3 touch 4 ended 0 0\n"
                             "4 touch 4 ended 0 0\n"
                             "5 touch 4 began 1 1\n",
                             "twice.txt"));
    EXPECT_EQ(3u, input.GetEvents().size());
    EXPECT_TRUE(log.Contains("Scripted input 'twice.txt' line 2: touch 4 is already down"));
    EXPECT_TRUE(log.Contains("Scripted input 'twice.txt' line 4: touch 4 is not down"));
}

TEST(ScriptedInputTest, FilesAreReadBadLinesSkippedAndOnlyAnUnreadableFileIsAnError)
{
    // mkstemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/vemta-scripted-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string contents = "0 touch 1 began 1 2\n0 wobble\n1 touch 1 ended 1 2\n";
    ASSERT_EQ(static_cast<ssize_t>(contents.size()), write(fd, contents.data(), contents.size()));
    close(fd);

    // The same object serves both loads, so the failed one also shows that no events of the first
    // remain.
    ScriptedInput input;
    {
        ScopedLogCapture log;
        // Unlike Parse, which returns false for a bad line, LoadFile succeeds once the file could
        // be read.
        EXPECT_TRUE(input.LoadFile(path));
        EXPECT_EQ(2u, input.GetEvents().size());
        ASSERT_EQ(1u, log.Count());
        EXPECT_NE(std::string::npos, log.Entries()[0].message.find(std::string("Scripted input '") + path + "' line 2"))
            << log.Entries()[0].message;
    }
    // With its file removed, the same path now serves as the unreadable one.
    unlink(path);

    ScopedLogCapture log;
    EXPECT_FALSE(input.LoadFile(path));
    EXPECT_TRUE(input.GetEvents().empty());
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(std::string("Could not read the scripted input file '") + path + "'", log.Entries()[0].message);
}
}
