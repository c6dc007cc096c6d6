using VemtaEngine;

// Who sits at one seat of a match: the seat and its colour, the character type and its control,
// the avatar made from the colour's prefab, score, experience (three levels of 2000 points) and
// per-kind counters, pushed to the optional displays and to the avatar.
// Operations: Activate, IndexInMatch, Leave, BindControl, AddExperience, AddScore, SetLevel,
// GetLevelProgress, RefreshLevelDisplay, RefreshCounters.
public class PlayerSlot
{
    public const int MaxExperience = 6000;
    public const int LevelSpan = 2000;
    // Sized by the kinds of bonus a character collects.
    public const int CounterKinds = 2;

    public PlayerControl control;
    public OptionPanel optionPanel;
    public SeatButton seatButton;
    public ToggleButton toggleButton;
    public GameObject avatar;
    public MatchController controller;
    public int[] counters = new int[CounterKinds];
    public LeftCounterLabel counterDisplay1;
    public RightCounterLabel counterDisplay0;
    public ScoreLabel scoreDisplay;
    public LevelBar levelDisplay;
    public SeatLabel seatLabel;
    public bool ready;
    public bool finished;
    public bool left;
    public int characterType = 1;
    public EntityTransform seatTransform;
    public int seat = 2;
    public int spareId = -1;
    public int seatColour;
    public bool claimed;
    public int score;
    public int spareCount;
    public int level;
    public int experience;

    public PlayerSlot(MatchController controller)
    {
        this.controller = controller;
        seatTransform = SeatLayout.seats[2];
    }

    // A missing anchor or prefab is reported by name and leaves the seat free, so that no seat is
    // taken without an avatar for the countdown to bind.
    public void Activate()
    {
        string prefabPath = PrefabPath();
        string anchorName = AnchorName();
        GameObject anchor = GameObject.Find(anchorName);
        if (anchor == null)
        {
            Debug.LogError(GameNames.Logs.SeatAnchorMissing + anchorName);
            return;
        }
        GameObject prefab = prefabPath.Length > 0 ? Resources.Load(prefabPath) as GameObject : null;
        if (prefab == null)
        {
            Debug.LogError(GameNames.Logs.SeatPrefabMissing + prefabPath);
            return;
        }
        ready = true;
        left = false;
        finished = false;
        Transform at = anchor.transform;
        Object made = controller.networked ? Network.Instantiate(prefab, at.position, at.rotation, 0)
                                           : Object.Instantiate(prefab, at.position, at.rotation);
        avatar = made as GameObject;
        if (avatar != null)
        {
            if (counters.Length > 0)
                avatar.SendMessage(GameNames.Messages.ApplyCounters, counters, SendMessageOptions.DontRequireReceiver);
            SetLevel(level, true);
            controller.RegisterAvatar(avatar.GetInstanceID());
        }
        // A player seated once the level is up plays from now on: the level's behaviours (enemies
        // choosing whom to hunt, pickups counting players) read the lists, not the flags.
        controller.RebuildLists();
    }

    string PrefabPath()
    {
        switch (seatColour)
        {
        case 0: return GameNames.Prefabs.Avatar0;
        case 1: return GameNames.Prefabs.Avatar1;
        case 2: return ScreenHost.LegacyOs ? GameNames.Prefabs.Avatar2Legacy : GameNames.Prefabs.Avatar2;
        case 3: return GameNames.Prefabs.Avatar3;
        default: return string.Empty;
        }
    }

    string AnchorName()
    {
        string anchor = controller.networked ? ColourAnchor(seatColour) : string.Empty;
        if (controller.playerCount == 1 && !controller.networked)
            anchor = GameNames.Objects.AvatarAnchorSingle;
        else if (controller.playerCount == 2)
            anchor = IndexInMatch() == 0 ? GameNames.Objects.AvatarAnchorTwoFirst : GameNames.Objects.AvatarAnchorTwoOther;
        else if (!controller.networked)
            anchor = ColourAnchor(IndexInMatch());
        return anchor;
    }

    static string ColourAnchor(int colour)
    {
        switch (colour)
        {
        case 0: return GameNames.Objects.AvatarAnchorColour0;
        case 1: return GameNames.Objects.AvatarAnchorColour1;
        case 2: return GameNames.Objects.AvatarAnchorColour2;
        case 3: return GameNames.Objects.AvatarAnchorColour3;
        default: return string.Empty;
        }
    }

    public int IndexInMatch()
    {
        for (int i = 0; i < controller.slots.Count; ++i)
        {
            if (ReferenceEquals(controller.slots[i], this))
                return i;
        }
        return -1;
    }

    public void Leave()
    {
        ready = false;
        finished = false;
        left = false;
        if (avatar != null)
        {
            if (controller.networked)
                Network.Destroy(avatar);
            else
                Object.Destroy(avatar);
            avatar = null;
        }
        controller.CheckAllGone(this);
    }

    // Types 1, 3 and 5 aim with the attack and turn the character towards it; the others face
    // where they move.
    public void BindControl()
    {
        GameAssert.Check(control != null && avatar != null);
        control.mover = avatar.GetComponent(typeof(HeadingFollower)) as HeadingFollower;
        control.attack = avatar.GetComponent(typeof(WeaponBase)) as WeaponBase;
        bool aimsWithAttack = characterType == 1 || characterType == 3 || characterType == 5;
        if (control.mover != null)
            control.mover.snapTurn = !aimsWithAttack;
        if (control.attack != null)
            control.attack.aiming = aimsWithAttack;
        control.special = avatar.GetComponent(typeof(ItemUser)) as ItemUser;
        control.marker = avatar.GetComponent(typeof(AimLine)) as AimLine;
    }

    public void AddExperience(int points)
    {
        if (points < 0)
            return;
        experience = Mathf.Clamp(SaturatingSum.Add(experience, points), 0, MaxExperience);
        if (experience > 2 * LevelSpan)
            SetLevel(2, points > 0);
        else if (experience > LevelSpan)
            SetLevel(1, points > 0);
        else
            SetLevel(0, points > 0);
    }

    public void AddScore(int points)
    {
        if (points < 0)
            return;
        score = SaturatingSum.Add(score, points);
        if (scoreDisplay != null)
        {
            scoreDisplay.value = score;
            scoreDisplay.Refresh();
        }
        AddExperience(points);
        if (points > 0)
            AddToLifetime(points);
    }

    // The lifetime total goes through the host's store like every other record; a negative stored
    // total (damaged) counts as none.
    void AddToLifetime(int points)
    {
        IPreferenceStore store = controller.Preferences();
        int lifetime = Mathf.Max(0, store.GetInt(GameNames.Prefs.LifetimeScoreKey));
        store.TrySetInt(GameNames.Prefs.LifetimeScoreKey, SaturatingSum.Add(lifetime, points));
    }

    public float GetLevelProgress()
    {
        if (level == 2)
            return (experience - 2 * LevelSpan) / (float)LevelSpan;
        if (level == 1)
            return (experience - LevelSpan) / (float)LevelSpan;
        return experience / (float)LevelSpan;
    }

    public void RefreshLevelDisplay()
    {
        if (levelDisplay != null)
            levelDisplay.progress = GetLevelProgress();
    }

    public void SetLevel(int newLevel, bool animate)
    {
        bool changed = newLevel != level;
        level = newLevel;
        if (avatar == null || !avatar.active)
            return;
        if (levelDisplay != null)
            levelDisplay.Update(level, GetLevelProgress(), animate);
        if (left)
            return;
        SendTuning();
        if (changed)
            Tune(GameNames.Messages.LevelChanged, level);
    }

    // The tuning each colour's character gets per level; other colours get none. No character
    // takes these values, the new level or the counters, so they are offered without requiring a
    // receiver (as the results offer the level): a required one would log an error at every
    // seating and level-up.
    void Tune(string message, object value)
    {
        avatar.SendMessage(message, value, SendMessageOptions.DontRequireReceiver);
    }

    void SendTuning()
    {
        switch (seatColour)
        {
        case 0:
            Tune(GameNames.Messages.TuneInt, ByLevel(7, 5, 3));
            Tune(GameNames.Messages.TuneFloat, (float)ByLevel(49, 35, 21));
            break;
        case 1:
            Tune(GameNames.Messages.TuneInt, ByLevel(2, 1, 0));
            Tune(GameNames.Messages.TuneFloat, 0.7f);
            break;
        case 2:
            Tune(GameNames.Messages.TuneInt, ByLevel(12, 12, 10));
            Tune(GameNames.Messages.TuneBool, level == 2);
            break;
        case 3:
            Tune(GameNames.Messages.TuneFloat, (float)ByLevel(3, 2, 0));
            if (level > 0)
            {
                Tune(GameNames.Messages.TuneSpread, 0f);
                Tune(GameNames.Messages.TuneReach, level == 2 ? 9f : 4.5f);
            }
            break;
        }
    }

    int ByLevel(int atTwo, int atOne, int atZero)
    {
        return level == 2 ? atTwo : level == 1 ? atOne : atZero;
    }

    public void RefreshCounters()
    {
        if (counterDisplay0 != null)
        {
            counterDisplay0.value = counters[0];
            counterDisplay0.Hide();
            counterDisplay0.Show();
        }
        if (counterDisplay1 != null)
        {
            counterDisplay1.value = counters[1];
            counterDisplay1.Hide();
            counterDisplay1.Show();
        }
    }
}
