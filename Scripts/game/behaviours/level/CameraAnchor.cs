using VemtaEngine;

// Turns the group camera to look at this spot, and on the next execution gives it back to the
// players.
public class CameraAnchor : TriggeredAction
{
    public GameObject cameraObject;
    public GroupCamera groupCamera;
    public MatchClient matchClient;

    void Start()
    {
        cameraObject = GameObject.Find(GameNames.Objects.GroupCameraObject);
        GameAssert.Check(cameraObject != null);
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        groupCamera = cameraObject.GetComponent<GroupCamera>();
        GameAssert.Check(groupCamera != null);
    }

    public override void Execute()
    {
        if (groupCamera == null || matchClient == null)
            return;
        if (!matchClient.focusActive)
            groupCamera.FocusOn(transform.position);
        else
            groupCamera.Release();
    }
}
