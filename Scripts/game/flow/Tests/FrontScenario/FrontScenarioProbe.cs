using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VemtaEngine;

// Watches the game started by the scene's root behaviour and logs what a player would meet, one
// line a fact, with the frame it was seen in (counted from 0, as the player's input files count):
// the cold start's preferences, camera, state, banner, music and menu scene, the title caption's
// fade, the frame the main menu became current and its cards, and how often it was asked for.
public class FrontScenarioProbe : MonoBehaviour, IEventListener
{
    const int MenuKey = 3;
    const int StartFrame = 1;
    const int BackdropFrame = 3;
    const int FadingFrame = 80;
    const int FadedFrame = 110;
    const int SummaryFrame = 240;

    int m_MenuRequests;
    bool m_MainMenuSeen;

    void Start()
    {
        EventBus.Subscribe(this, MenuKey);
    }

    public void OnEvent(int eventIndex)
    {
        if (EventBus.events[eventIndex].name == GameNames.Events.TitleFinishedEvent)
            ++m_MenuRequests;
    }

    static int Frame()
    {
        return Time.frameCount - 1;
    }

    static string Number(float value)
    {
        return value.ToString("0.###", CultureInfo.InvariantCulture);
    }

    static object HostField(ScreenHost host, string name)
    {
        FieldInfo field = typeof(ScreenHost).GetField(name);
        return field != null ? field.GetValue(host) : null;
    }

    void LateUpdate()
    {
        GameRoot root = (GameRoot)FindObjectOfType(typeof(GameRoot));
        if (root == null || root.screenHost == null)
            return;
        ScreenHost host = root.screenHost;
        MenuScreen menu = HostField(host, "menu") as MenuScreen;
        if (menu == null || menu.machine == null)
            return;
        int frame = Frame();
        if (frame == StartFrame)
            LogColdStart(host, menu);
        if (frame == BackdropFrame)
            Debug.Log("front: menu scene loaded " + (GameObject.Find("BackdropMarker") != null));
        if (frame == FadingFrame || frame == FadedFrame)
            LogCaption(menu, frame);
        if (!m_MainMenuSeen && menu.machine.current == menu.mainMenu)
        {
            m_MainMenuSeen = true;
            LogMainMenu(menu, frame);
        }
        if (frame == SummaryFrame)
            Debug.Log("front: main menu requests " + m_MenuRequests);
    }

    static void LogColdStart(ScreenHost host, MenuScreen menu)
    {
        string[] keys = { GameNames.Prefs.LifetimeScoreKey, GameNames.Prefs.BestWaveKey, GameNames.Prefs.BestWaveScoreKey };
        string held = "";
        foreach (string key in keys)
            held += " " + (PlayerPrefs.HasKey(key) ? PlayerPrefs.GetInt(key, -1).ToString() : "none");
        Debug.Log("front: record keys" + held);
        Camera camera = HostField(host, "camera") as Camera;
        if (camera != null)
        {
            Vector3 at = camera.transform.position;
            // Depth, mask, clip planes and clear flags are write-only to scripts.
            Debug.Log("front: camera orthographic " + camera.orthographic + " size " + Number(camera.orthographicSize) +
                      " at " + Number(at.x) + " " + Number(at.y) + " " + Number(at.z));
        }
        Debug.Log("front: current state " + menu.machine.current.GetType().Name);
        Vector3 banner = menu.entities.entities[menu.banner].position;
        Debug.Log("front: banner at " + Number(banner.x) + " " + Number(banner.y));
        AudioSource music = SoundChannels.channel0;
        Debug.Log("front: music " + (music.clip != null ? music.clip.name : "none") + " playing " + music.isPlaying +
                  " volume " + Number(music.volume));
    }

    static void LogCaption(MenuScreen menu, int frame)
    {
        int caption = menu.title.label;
        float alpha = caption >= 0 ? menu.textLayer.batch.sprites[caption].color.a : -1f;
        Debug.Log("front: caption alpha " + Number(alpha) + " at frame " + frame);
    }

    static void LogMainMenu(MenuScreen menu, int frame)
    {
        Debug.Log("front: main menu current at frame " + frame);
        Carousel strip = menu.mainMenu.strip;
        string cards = "", locked = "";
        for (int i = 0; i < strip.count; ++i)
        {
            cards += " " + Number(strip.items[i].GetX());
            LevelCard card = strip.items[i] as LevelCard;
            if (card != null && card.lockSprite >= 0)
                locked += " " + card.level;
        }
        Debug.Log("front: cards at" + cards);
        Debug.Log("front: locked levels" + locked);
        AudioClip selection = Resources.Load(GameNames.Sounds.Selection) as AudioClip;
        int playing = 0;
        foreach (AudioSource source in SoundChannels.pool)
        {
            if (source != null && source.isPlaying && source.clip == selection)
                ++playing;
        }
        Debug.Log("front: selection sounds " + playing);
    }
}
