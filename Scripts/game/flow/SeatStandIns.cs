// Least forms of the twin-stick control, option panel, toggle and match labels that the seat widgets
// already call; their full versions replace this file.
using VemtaEngine;

public class TwinStickControl : PlayerControl
{
    public virtual void Aim(Vector2 v) { }
    public virtual void ReleaseAim() { }
}
