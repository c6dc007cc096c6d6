using System.Collections.Generic;
using VemtaTesting;

class ScreenStackTests
{
    // Writes "<name>.<operation>" into a shared list for every call it gets.
    class RecordingScreen : IScreen
    {
        string m_Name;
        readonly List<string> m_Calls;

        public RecordingScreen(string name, List<string> calls)
        {
            m_Name = name;
            m_Calls = calls;
        }

        public string GetName() { return m_Name; }
        public void SetName(string name) { m_Name = name; }
        public void Enter() { m_Calls.Add(m_Name + ".Enter"); }
        public void Idle() { m_Calls.Add(m_Name + ".Idle"); }
        public void Step() { m_Calls.Add(m_Name + ".Step"); }
        public void Update() { m_Calls.Add(m_Name + ".Update"); }
        public void Leave() { m_Calls.Add(m_Name + ".Leave"); }
    }

    class RecordingState : IState
    {
        readonly string m_Name;
        readonly List<string> m_Calls;

        public RecordingState(string name, List<string> calls)
        {
            m_Name = name;
            m_Calls = calls;
        }

        public void Enter(object owner) { m_Calls.Add(m_Name + ".Enter(" + owner + ")"); }
        public void Execute() { m_Calls.Add(m_Name + ".Execute"); }
        public void Exit() { m_Calls.Add(m_Name + ".Exit"); }
    }

    static string Take(List<string> calls)
    {
        string joined = string.Join(" ", calls.ToArray());
        calls.Clear();
        return joined;
    }

    // One frame is Update then Step(false), as the root behaviour drives them; a switch is a
    // request between frames.
    [Test]
    void ScreensEnterStepUpdateAndLeaveInOrder()
    {
        List<string> calls = new List<string>();
        ScreenStack stack = new ScreenStack();
        RecordingScreen a = new RecordingScreen("A", calls);
        RecordingScreen b = new RecordingScreen("B", calls);

        stack.RequestSwitch();
        stack.Update();
        stack.Step(false);
        Assert.AreEqual("", Take(calls), "nothing current, nothing pending");

        stack.SetPending(a);
        stack.Step(false);
        Assert.AreEqual("", Take(calls), "Step(false) never switches");
        stack.RequestSwitch();
        Assert.AreEqual("A.Enter", Take(calls), "first switch enters A");
        Assert.AreEqual(a, stack.GetCurrent(), "current");

        // action → calls
        string[,] frames =
        {
            { "Step", "" },
            { "Update", "" },
            { "Step", "A.Step" },
            { "Update", "A.Update" },
        };
        for (int i = 0; i < frames.GetLength(0); ++i)
        {
            if (frames[i, 0] == "Update")
                stack.Update();
            else
                stack.Step(false);
            Assert.AreEqual(frames[i, 1], Take(calls), "after A entered, call " + i + " " + frames[i, 0]);
        }

        stack.SetPending(b);
        stack.RequestSwitch();
        Assert.AreEqual("A.Step A.Leave B.Enter", Take(calls), "switch from A to B");
        stack.Step(false);
        stack.Update();
        Assert.AreEqual("", Take(calls), "B just entered");
        stack.Update();
        stack.Step(false);
        Assert.AreEqual("B.Update B.Step", Take(calls), "from the second Update");

        stack.RequestSwitch();
        Assert.AreEqual("B.Step", Take(calls), "a request with nothing pending only steps");
        stack.Close(0);
        Assert.AreEqual("B.Leave", Take(calls), "close");
        Assert.IsNull(stack.GetCurrent(), "nothing current after close");
        stack.Close(0);
        Assert.AreEqual("", Take(calls), "a second close");
    }

    [Test]
    void StateMachineChangesRevertsAndKeepsItsGlobalState()
    {
        List<string> calls = new List<string>();
        StateMachine machine = new StateMachine("owner");
        RecordingState s = new RecordingState("S", calls);
        RecordingState t = new RecordingState("T", calls);
        RecordingState g = new RecordingState("G", calls);

        machine.ChangeState(s);
        Assert.AreEqual("S.Enter(owner)", Take(calls), "first state");
        Assert.IsNull(machine.GetPrevious(), "no previous state yet");
        machine.ChangeGlobalState(g);
        machine.Update();
        Assert.AreEqual("G.Enter(owner) G.Execute S.Execute", Take(calls), "global first");

        machine.ChangeState(null);
        Assert.AreEqual("S.Exit", Take(calls), "change to no state");
        Assert.IsNull(machine.GetCurrent(), "no current state");
        Assert.AreEqual(s, machine.GetPrevious(), "S kept as previous");
        machine.RevertToPrevious();
        Assert.AreEqual("S.Enter(owner)", Take(calls), "revert re-enters S");
        Assert.AreEqual(s, machine.GetCurrent(), "S current again");

        machine.ChangeState(t);
        machine.RevertToPrevious();
        Assert.AreEqual("S.Exit T.Enter(owner) T.Exit S.Enter(owner)", Take(calls), "to T and back");
        Assert.AreEqual(t, machine.GetPrevious(), "T previous");

        machine.ChangeGlobalState(null);
        Assert.AreEqual("", Take(calls), "a null global state calls nothing");
        Assert.AreEqual(g, machine.GetGlobal(), "and keeps the global state");
        machine.ExitAll();
        Assert.AreEqual("S.Exit G.Exit", Take(calls), "exit all");

        StateMachine empty = new StateMachine(null);
        empty.ChangeState(null);
        empty.RevertToPrevious();
        empty.Update();
        Assert.IsNull(empty.GetCurrent(), "an empty machine stays empty");
    }
}
