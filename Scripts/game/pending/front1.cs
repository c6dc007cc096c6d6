// Declarations another share of the game defines; removed when both land.
using VemtaEngine;

public class MenuScreen : IScreen
{
    string m_Name = string.Empty;

    public MenuScreen(ScreenHost host, Camera camera) { }

    public void ShowTitle() { }
    public void ShowMainMenu() { }

    public string GetName() { return m_Name; }
    public void SetName(string name) { m_Name = name; }
    public void Enter() { }
    public void Idle() { }
    public void Step() { }
    public void Update() { }
    public void Leave() { }
}
