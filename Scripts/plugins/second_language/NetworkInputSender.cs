using VemtaEngine;

// Sends this peer's walking input to the server whenever it changes; the server feeds what it
// receives into the character motor.
public class NetworkInputSender : MonoBehaviour
{
    public CharacterMotor motor;

    float lastHorizontal;
    float lastVertical;
    bool lastJump;

    void Update()
    {
        // Only the peer whose character this is steers it.
        NetworkView view = networkView;
        if (view == null || !view.isMine || Network.peerType == NetworkPeerState.Disconnected)
            return;
        float vertical = Input.GetAxisRaw(GameNames.Axes.ExampleVertical);
        float horizontal = Input.GetAxisRaw(GameNames.Axes.ExampleHorizontal);
        bool jump = Input.GetButton(GameNames.Axes.ExampleJump);
        if (horizontal == lastHorizontal && vertical == lastVertical && jump == lastJump)
            return;
        view.RPC(GameNames.Rpc.ExampleInput, RemoteCallTarget.Server, horizontal, vertical, jump ? 1 : 0);
        lastHorizontal = horizontal;
        lastVertical = vertical;
        lastJump = jump;
    }

    [RPC]
    void ReceiveExampleInput(float horizontal, float vertical, int jump)
    {
        if (motor == null)
            return;
        // A peer's numbers steer the server's copy: only finite ones, within the axes' range.
        motor.SetNetworkInput(ClampAxis(horizontal), ClampAxis(vertical), jump == 1);
    }

    static float ClampAxis(float value)
    {
        return float.IsNaN(value) || float.IsInfinity(value) ? 0f : Mathf.Clamp(value, -1f, 1f);
    }

    public static void Main()
    {
    }
}
