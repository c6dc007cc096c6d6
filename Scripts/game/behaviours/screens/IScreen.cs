// A screen of the game's screen flow, held by the ScreenStack. The stack calls Enter once when the
// screen becomes current, Step and Update while it is current, and Leave when it is replaced or
// closed; the name and Idle belong to the screens themselves.
public interface IScreen
{
    string GetName();
    void SetName(string name);
    void Enter();
    void Idle();
    void Step();
    void Update();
    void Leave();
}
