using VemtaEngine;

// The screen that is shown and the one waiting to replace it. A switch happens only on request:
// the old screen leaves, the assets it no longer references are released, and the new screen
// enters; it gets neither Step nor Update until the next Update has passed.
public class ScreenStack
{
    public IScreen current;
    public IScreen pending;
    public bool justEntered;

    public void SetPending(IScreen screen)
    {
        pending = screen;
    }

    public IScreen GetCurrent()
    {
        return current;
    }

    public void Close(int unused)
    {
        if (current == null)
            return;
        current.Leave();
        current = null;
    }

    public void Step(bool allowSwitch)
    {
        if (current != null && !justEntered)
            current.Step();
        if (!allowSwitch || pending == null)
            return;
        if (current != null)
        {
            current.Leave();
            Resources.UnloadUnusedAssets();
        }
        current = pending;
        pending = null;
        justEntered = true;
        current.Enter();
    }

    public void RequestSwitch()
    {
        Step(true);
    }

    public void Update()
    {
        if (current != null && !justEntered)
            current.Update();
        justEntered = false;
    }
}
