// One wave of a runner's list, as the scene gives it: how many enemies of each type, and whether
// the wave is a boss wave.
[System.Serializable]
public class WaveSpec
{
    public int countA;
    public int countB;
    public int countC;
    public int countD;
    public int countE;
    public int countF;
    public int bossFlag;
}
