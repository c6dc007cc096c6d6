using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// A match controller with four empty seats and the layers the seating and countdown draw into, a
// lobby object and a level hub whose gauge starts at a scene default. Done destroys them and any
// avatar the seats made.
class MatchPlayersFixture
{
    public const string SpriteMaterial = "tests/sprites";
    public const string Font = "tests/font";
    // A level's gauge maximum as the scene leaves it, unrelated to the players seated.
    public const int SceneGaugeMax = 100;

    public MatchController controller;
    public LobbyDisplay lobby;
    public MatchClient level;

    public MatchPlayersFixture(int playerCount)
    {
        // One layout unit per pixel, so that layout positions read as pixels from the centre.
        ScreenHost.PixelScale = 1f;
        ScreenHost.LayoutScale = 1f;
        controller = new MatchController(null, null);
        controller.playerCount = playerCount;
        controller.entities = new EntityManager(200, null, 0);
        controller.backSprites = new SpriteBatch(SpriteMaterial, null, 0, 256, 128, 64, false, true);
        controller.frontSprites = new SpriteBatch(SpriteMaterial, null, 0, 64, 128, 64, false, true);
        controller.textLayer = new SpriteLayer(Font, 64, null, 0, false);
        controller.LoadFrames();
        for (int i = 0; i < 4; ++i)
            controller.slots.Add(new PlayerSlot(controller));
        // A test that makes several fixtures shares one lobby: the seating finds it by name.
        GameObject lobbyObject = GameObject.Find(GameNames.Objects.Lobby);
        lobby = lobbyObject != null ? lobbyObject.GetComponent(typeof(LobbyDisplay)) as LobbyDisplay : null;
        if (lobby == null)
            lobby = Fixture.Create(GameNames.Objects.Lobby).AddComponent(typeof(LobbyDisplay)) as LobbyDisplay;
        // Disabled so that only the gauge is in play, not the hub's start-up.
        level = Fixture.Create(GameNames.Objects.CentralObject).AddComponent(typeof(MatchClient)) as MatchClient;
        level.enabled = false;
        level.gaugeMax = SceneGaugeMax;
        level.gaugeValue = 0;
        controller.levelObject = level;
    }

    public PlayerSlot Slot(int i)
    {
        return controller.slots[i];
    }

    // Seats the slot's player with a colour through its panel and gives the avatar a tally.
    public void Pick(MatchPlayers players, int slot, int colour, int tally)
    {
        players.PickColour(Slot(slot).optionPanel, colour);
        GiveTally(slot, tally);
    }

    public void GiveTally(int slot, int tally)
    {
        GameObject avatar = Slot(slot).avatar;
        if (avatar == null)
            return;
        AvatarTally component = avatar.GetComponent(typeof(AvatarTally)) as AvatarTally;
        if (component == null)
            component = avatar.AddComponent(typeof(AvatarTally)) as AvatarTally;
        component.tally = tally;
    }

    public int LiveEntities()
    {
        return controller.entities.liveCount;
    }

    public void Done()
    {
        foreach (PlayerSlot slot in controller.slots)
        {
            if (slot.avatar != null)
                Object.Destroy(slot.avatar);
        }
        controller.backSprites.Destroy();
        controller.frontSprites.Destroy();
        controller.textLayer.Destroy();
        controller.entities.Dispose();
        EventBus.CancelAllPending();
    }

    // The names of the type-4 events sent while listening.
    public class EventRecorder : IEventListener
    {
        public readonly List<string> names = new List<string>();

        public EventRecorder(int key)
        {
            EventBus.Subscribe(this, key);
        }

        public void OnEvent(int eventIndex)
        {
            names.Add(EventBus.events[eventIndex].name);
        }

        public int Count(string name)
        {
            return names.FindAll(n => n == name).Count;
        }

        public void Stop()
        {
            EventBus.Unsubscribe(this);
        }
    }
}

// The avatar the seats make in this fixture: it takes the tuning messages a seat sends.
public class SeatedAvatar : MonoBehaviour
{
    void TuneCount(int value) { }
    void TuneAmount(float value) { }
    void TuneFlag(bool value) { }
    void TuneSpread(float value) { }
    void TuneReach(float value) { }
    void OnLevelChanged(int value) { }
    void ApplyCounters(int[] value) { }
}
