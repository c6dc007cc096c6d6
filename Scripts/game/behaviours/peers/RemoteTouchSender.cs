using System.Collections;
using VemtaEngine;

// Mirrors a dragging finger to the connected peers every 0.1 s while any peer is connected: the
// touch's world point (10 units in front of the main camera) goes to the named listener's move
// handler. Touches over the button column (x up to 185) are the panel's and are not sent.
public static class RemoteTouchSender
{
    const float kButtonColumnRight = 185f;
    const float kTouchDepth = 10f;
    const float kInterval = 0.1f;

    public static IEnumerator Run(string listenerObject, string moveHandler)
    {
        Debug.Log(GameNames.Logs.TouchMirrorStarted);
        while (GameKitManager.connectedPeers.Count > 0)
        {
            SendMovedTouch(listenerObject, moveHandler);
            yield return new WaitForSeconds(kInterval);
        }
        Debug.Log(GameNames.Logs.TouchMirrorEnded);
    }

    static void SendMovedTouch(string listenerObject, string moveHandler)
    {
        if (Input.touchCount < 1)
            return;
        Touch touch = Input.GetTouch(0);
        if (touch.phase != TouchPhase.Moved || touch.position.x <= kButtonColumnRight)
            return;
        Camera camera = Camera.main;
        if (camera == null)
            return;
        Vector3 world = camera.ScreenToWorldPoint(new Vector3(touch.position.x, touch.position.y, kTouchDepth));
        GameKitBinding.SendMessage(listenerObject, moveHandler, PeerPosition.Format(world.x, world.y), false);
    }
}
