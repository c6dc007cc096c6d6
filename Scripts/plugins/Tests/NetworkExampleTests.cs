using VemtaEngine;
using VemtaTesting;

// The network example's utilities: the frame-rate limiter's sleep and the level loader's refusal
// of level changes that do not come from the server or name a level it does not list.
public class NetworkExampleTests
{
    [Test]
    public void TheLimiterSleepsTowardsItsTargetAndNeverDividesByZero()
    {
        // target, sleep before, frame time, sleep after
        object[][] cases = {
            new object[] { 30, 0, 0.01f, 1 },     // faster than 1/30 s: sleep longer
            new object[] { 30, 5, 0.05f, 4 },     // slower: sleep shorter
            new object[] { 30, 0, 0.05f, 0 },     // never below 0
            new object[] { 30, 33, 0.001f, 33 },  // never above 1000/30
            new object[] { 1000, 1, 0.0001f, 1 }, // 1000/1000 = 1 ms at most
            new object[] { 0, 7, 0.01f, 0 },      // no target: no sleep
            new object[] { -5, 7, 0.01f, 0 },
        };
        GameObject holder = Fixture.Create("Limiter");
        FrameRateLimiter limiter = (FrameRateLimiter)holder.AddComponent(typeof(FrameRateLimiter));
        limiter.enabled = false;
        foreach (object[] test in cases)
        {
            limiter.targetFrameRate = (int)test[0];
            limiter.sleepMilliseconds = (int)test[1];
            int sleep = limiter.NextSleep((float)test[2]);
            string what = "target " + test[0] + ", sleep " + test[1] + ", frame " + test[2];
            Assert.AreEqual((int)test[3], sleep, what);
            Assert.AreEqual((int)test[3], limiter.sleepMilliseconds, what + " (kept)");
        }
    }

    [Test]
    public void OnlyTheServerChangesLevelsAndOnlyToListedOnes()
    {
        GameObject holder = Fixture.Create("Loader holder");
        holder.active = false;
        NetworkLevelLoader loader = (NetworkLevelLoader)holder.AddComponent(typeof(NetworkLevelLoader));
        loader.supportedNetworkLevels = new string[] { "Arena", "Courtyard" };
        object[][] cases = {
            new object[] { "0", "Arena", true },
            new object[] { "0", "Courtyard", true },
            new object[] { "-1", "Arena", true },  // the server's own call
            new object[] { "-1", "Secret", false },
            new object[] { "1", "Arena", false },
            new object[] { "7", "Courtyard", false },
            new object[] { "0", "arena", false },
            new object[] { "0", "Secret", false },
            new object[] { "0", "", false },
            new object[] { "0", null, false },
        };
        foreach (object[] test in cases)
            Assert.AreEqual((bool)test[2], loader.AcceptsLevelChange((string)test[0], (string)test[1]),
                            "from " + test[0] + " to '" + test[1] + "'");
        // Not a server: choosing a level does nothing.
        loader.LoadForEveryone("Arena");
    }
}
