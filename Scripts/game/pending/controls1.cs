// Declarations another share of the game defines; removed when both land.
using VemtaEngine;

public class TwinStickControl : PlayerControl
{
    public virtual void Aim(Vector2 v) { }
    public virtual void ReleaseAim() { }
}
