// Scores, totals and records add up without wrapping: past the int limits a sum stays at the limit.
public static class SaturatingSum
{
    public static int Add(int a, int b)
    {
        long sum = (long)a + b;
        if (sum > int.MaxValue)
            return int.MaxValue;
        if (sum < int.MinValue)
            return int.MinValue;
        return (int)sum;
    }
}
