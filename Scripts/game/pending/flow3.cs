using System.Collections.Generic;
using VemtaEngine;

// Declarations another share of the game defines; removed when both land.

public partial class MatchController
{
    public EntityManager frontEntities;
    public SpriteBatch frontSprites;
    public MatchClient levelObject;
    public bool survival;
    public bool newBestWave;
    public int wave;
    public Queue<string> announcements = new Queue<string>(5);
    public float nextAnnouncementTime;
    public float announcementInterval = 2.7f;
    public int overlaySprite = -1;

    public void LeaveMatch() { Record("LeaveMatch", 0); }
    public PlayerSlot GetLeader() { return null; }
    public Dictionary<string, string> AnalyticsParameters() { return new Dictionary<string, string>(); }
}

public class ResultState
{
}

public class RevealSeatButton
{
    public void Destroy() { }
}
