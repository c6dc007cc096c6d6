// A seat's score and counters, saved at the end of a level and given back before the next one.
public struct MatchSnapshot
{
    public int score;
    public int[] counters;

    public MatchSnapshot(int counterKinds)
    {
        score = 0;
        counters = new int[counterKinds];
    }
}
