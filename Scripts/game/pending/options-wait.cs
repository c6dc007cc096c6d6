// Declarations another share of the game defines; removed when both land.
public partial class OptionPanel
{
    public void Build() { }
}

public class RevealSeatButton
{
    public void Destroy() { }
}
