// One wave of a runner's list, as the scene gives it: how many enemies of each type, and whether
// the wave is a boss wave.
[System.Serializable]
public class WaveSpec
{
    // The most enemies one count, and one wave's counts together, may ask for (before the
    // players' factor). The data build refuses more, and a wave clamps to them at run time.
    public static readonly int MaxCount = (int)SceneRules.WaveSpecCount.max;
    public static readonly int MaxTotal = (int)SceneRules.WaveSpecTotal.max;

    public int countA;
    public int countB;
    public int countC;
    public int countD;
    public int countE;
    public int countF;
    // The runner takes a flag out of its rule's range as no boss.
    public const int NoBoss = 0;
    public int bossFlag = NoBoss;
}
