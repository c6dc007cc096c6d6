using System.Collections;
using VemtaEngine;
using VemtaTesting;

class ClipPlayerTests
{
    // A 2.5 s clip keeps the player busy up to and including its end time, then no longer.
    [Test]
    IEnumerator BusyUntilTheLoadedClipEnds()
    {
        ClipPlayer player = new ClipPlayer(Fixture.Create("Clip Host").transform);
        float start = Time.time;
        player.PlayResource(SeatsFixture.Clip);
        Assert.IsNotNull(player.clip, "the clip loaded");
        Assert.AreEqual(start + 2.5f, player.busyUntil, 1e-4, "busy until");
        Assert.IsTrue(player.IsBusy(), "busy at once");
        for (int frame = 0; frame < 2000 && Time.time <= start + 2.5f; ++frame)
        {
            Assert.IsTrue(player.IsBusy(), "busy at " + Time.time);
            yield return 0;
        }
        Assert.IsTrue(Time.time > start + 2.5f, "time passed the clip's end");
        Assert.IsFalse(player.IsBusy(), "free after the clip");
        player.busyUntil = float.NaN;
        Assert.IsTrue(player.IsBusy(), "an end time that is not a number counts as busy");
    }

    // A path that names no clip, or something else, plays nothing and keeps the busy time.
    [Test]
    void PathWithoutAClipPlaysNothing()
    {
        ClipPlayer player = new ClipPlayer(Fixture.Create("Clip Host").transform);
        player.PlayResource(SeatsFixture.Clip);
        float busyUntil = player.busyUntil;
        foreach (string path in new[] { SeatsFixture.SpriteMaterial, "tests/no such clip" })
        {
            player.PlayResource(path);
            Assert.IsNull(player.clip, path + ": no clip");
            Assert.AreEqual(busyUntil, player.busyUntil, 0.0, path + ": busy time kept");
        }
    }

    // Every match makes a clip player on the same kept camera: they share one source.
    [Test]
    void PlayersOnOneObjectShareOneSource()
    {
        GameObject host = Fixture.Create("Clip Host");
        ClipPlayer first = new ClipPlayer(host.transform);
        for (int match = 0; match < 10; ++match)
        {
            ClipPlayer again = new ClipPlayer(host.transform);
            Assert.AreEqual(first.source, again.source, "match " + match + " reuses the source");
            again.ForgetSource();
        }
        Assert.AreEqual(1, host.GetComponents(typeof(AudioSource)).Length, "sources on the object");
        Assert.AreEqual(1f, first.source.volume, 0.0, "volume");

        GameObject other = Fixture.Create("Other Host");
        ClipPlayer elsewhere = new ClipPlayer(other.transform);
        Assert.IsTrue(elsewhere.source != first.source && elsewhere.source.gameObject == other, "another object gets its own");
    }

    [Test]
    void LimitedKeysPlayOnlyWhileTheirCounterIsNotPositive()
    {
        ClipPlayer player = new ClipPlayer(Fixture.Create("Clip Host").transform);
        var cases = new[] {
            new { key = SoundKey.Cheer, counter = 0, playable = true },
            new { key = SoundKey.Cheer, counter = 1, playable = false },
            new { key = SoundKey.Taunt, counter = 3, playable = false },
            new { key = SoundKey.Taunt, counter = -1, playable = true },
            new { key = SoundKey.Start, counter = 5, playable = true },
            new { key = SoundKey.Finish, counter = 0, playable = true },
        };
        foreach (var c in cases)
        {
            player.counters[c.key] = c.counter;
            Assert.AreEqual(c.playable, player.CanPlay(c.key), c.key + " with counter " + c.counter);
        }
        Assert.AreEqual(10, player.limited.Count, "ten keys");
    }
}
