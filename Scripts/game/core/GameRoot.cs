using VemtaEngine;

// The behaviour on the scene's root object that creates the game's screen host and sound
// channels and drives them: each frame it polls the touches, delivers the due events and updates
// the screens, in that order; after every behaviour's update it steps the screen host.
public class GameRoot : MonoBehaviour
{
    const int PhonePlatform = 8;

    public ScreenHost screenHost;
    public SoundChannels sound;

    public GameRoot()
    {
        screenHost = new ScreenHost();
        sound = new SoundChannels(this);
    }

    void Start()
    {
        if ((int)Application.platform == PhonePlatform)
        {
            iPhoneKeyboard.autorotateToLandscapeLeft = false;
            iPhoneKeyboard.autorotateToLandscapeRight = false;
            iPhoneKeyboard.autorotateToPortrait = false;
            iPhoneKeyboard.autorotateToPortraitUpsideDown = false;
        }
        sound.Init();
        screenHost.Init();
        screenHost.SetSound(sound);
    }

    void Update()
    {
        TouchInput.Poll();
        EventBus.Update();
        screenHost.UpdateScreen();
    }

    void LateUpdate()
    {
        screenHost.Step();
    }

    public MatchController GetMatch()
    {
        return screenHost.GetMatch();
    }
}
