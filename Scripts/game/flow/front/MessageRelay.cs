using VemtaEngine;

// Passes the return-to-menu call of a scene on to the object that handles it.
public class MessageRelay : MonoBehaviour
{
    public void Relay()
    {
        GameObject target = GameObject.Find(GameNames.Objects.ReturnToMenuTarget);
        if (target == null)
        {
            Debug.LogError(GameNames.Logs.RelayTargetMissing + GameNames.Objects.ReturnToMenuTarget);
            return;
        }
        target.SendMessage(GameNames.Messages.ReturnToMenu, null, SendMessageOptions.RequireReceiver);
    }
}
