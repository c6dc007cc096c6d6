using VemtaEngine;

// What an enemy's brain mode and type ask of the object it is on: an attack module that receives
// the director's fire message, and the clips its model plays. The enemy falls back from what its
// object cannot serve; the data build asks the game's assembly the same questions, so that no
// level ships needing the fallback.
public partial class EnemyController
{
    // The type number of the default clip rules, which name no clip.
    public const int DefaultClipRules = -1;
    int m_ClipType = DefaultClipRules;
    int m_ClipsCheckedFor = int.MinValue;

    // The type whose clip rules the model plays: enemyType, or the default rules when the model
    // lacks one of the type's clips. A type a script sets after the set-up is looked at anew.
    public int ClipType
    {
        get
        {
            if (m_ClipsCheckedFor != enemyType)
                ServeClipRules();
            return m_ClipType;
        }
    }

    static readonly string[] s_NoClips = new string[0];
    // What was told already, by kind of enemy (its name) within one level.
    static readonly OncePerLevel s_Told = new OncePerLevel();

    // The attack module a brain mode needs beside the controller (a class it must be or derive
    // from); null when it needs none. The chaser bites through whatever module the enemy has;
    // the shooter and the charger fire by a message that only a module with a firing routine
    // receives.
    public static System.Type ModuleForMode(int mode)
    {
        return mode == 1 || mode == 2 ? typeof(CuedAttack) : null;
    }

    // The clips a type's own set-up and clip rules play by name (the death clip is set up only
    // when the model has one); none for a type of the default rules.
    public static string[] ClipsOfType(int type)
    {
        switch (type)
        {
            case 0:
            case 17:
                return new[] { GameNames.Animations.Walk, GameNames.Animations.Attack };
            case 1:
                return new[] { GameNames.Animations.Walk, GameNames.Animations.Crawl, GameNames.Animations.Hit };
            case 2:
                return new[] { GameNames.Animations.Crawl, GameNames.Animations.Attack };
            case 3:
                return new[] { GameNames.Animations.Loop };
            case 12:
                return new[] { GameNames.Animations.Crawl, GameNames.Animations.Attack, GameNames.Animations.Hit };
            case 18:
                return new[]
                {
                    GameNames.Animations.Walk, GameNames.Animations.Idle, GameNames.Animations.Special,
                    GameNames.Animations.Death18
                };
            default:
                return s_NoClips;
        }
    }

    // A mode whose module is missing would send fire messages that nobody receives: the enemy
    // chases instead.
    void ServeBrainMode()
    {
        System.Type module = ModuleForMode(brainMode);
        if (module == null || GetComponent(module) != null)
            return;
        TellOnce(GameNames.Logs.EnemyModeUnserved, name + ", mode " + brainMode + " needs a " + module.Name);
        brainMode = DefaultBrainMode;
    }

    // Clip rules whose clip the model lacks would ask for it by name every frame.
    void ServeClipRules()
    {
        m_ClipType = m_ClipsCheckedFor = enemyType;
        if (clips == null)
            return;
        foreach (string clip in ClipsOfType(enemyType))
        {
            if (clips[clip] != null)
                continue;
            TellOnce(GameNames.Logs.EnemyClipsMissing, name + ", type " + enemyType + " plays \"" + clip + "\"");
            m_ClipType = DefaultClipRules;
            return;
        }
    }

    // One line per kind of enemy and level: a pool made from one faulty prefab logs it once.
    void TellOnce(string prefix, string line)
    {
        if (s_Told.First(prefix + name))
            Debug.LogError(prefix + line);
    }
}
