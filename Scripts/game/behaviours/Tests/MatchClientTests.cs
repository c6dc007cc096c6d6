using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The level hub: its start, the gauge, the enemy registry and cap, and the entity switches.
public class MatchClientTests
{
    static MatchClient DormantClient(MatchController match)
    {
        MatchClient client = PlayersFixture.Dormant<MatchClient>(GameNames.Objects.CentralObject);
        client.controller = match;
        client.director = PlayersFixture.Dormant<EnemyDirector>(GameNames.Objects.EnemyDirector);
        return client;
    }

    [Test]
    public IEnumerator StartingBuildsThePoolsAndTheDirector()
    {
        MatchController match = PlayersFixture.InstallMatch(false);
        bool wasLowEnd = ScreenHost.LowDetail;
        ScreenHost.LowDetail = false;
        GameObject central = Fixture.Create(GameNames.Objects.CentralObject);
        MatchClient client = central.AddComponent<MatchClient>();
        yield return null;
        ScreenHost.LowDetail = wasLowEnd;
        GameObject director = GameObject.Find(GameNames.Objects.EnemyDirector);
        try
        {
            Assert.IsTrue(client.GetController() == match, "the running match");
            Assert.IsTrue(client.director != null && client.director.gameObject == director, "a director of its own");
            Assert.IsTrue(client.director.matchClient == client, "the director knows its hub");
            Assert.IsTrue(client.effectCamera != null, "the effect camera");
            Assert.AreEqual(new Vector3(270f, 0f, 0f), client.facerEuler, 0.001f, "facers start turned");
            Assert.AreEqual(new Vector3(0f, 20f * Time.fixedDeltaTime, 0f), client.StepVector(), 0.0001f, "step per fixed step");
            Assert.IsTrue(ObjectPool.usePools, "pools in a local match");
            Assert.AreEqual(PlayersFixture.NormalPoolObjects, ObjectPool.root.transform.childCount, "pool objects");
            Assert.IsTrue(MatchClient.Find() == client, "found on the central object");
            LogCapture.Take(LogType.Log, GameNames.Logs.PoolBuilt, ObjectPool.KindCount);
        }
        finally
        {
            Object.Destroy(director);
            Object.Destroy(ObjectPool.root);
        }
    }

    [Test]
    public void TheGaugeFractionFollowsItsFirstChange()
    {
        // operations in order (max, set, add; int.MinValue = not called), fraction after
        object[][] cases =
        {
            new object[] { int.MinValue, int.MinValue, int.MinValue, 1f },
            new object[] { 100, int.MinValue, -20, 0.3f },
            new object[] { 200, int.MinValue, int.MinValue, 0.25f },
            new object[] { 40, 10, 20, 0.75f },
            new object[] { 0, int.MinValue, int.MinValue, 1f },
        };
        foreach (object[] row in cases)
        {
            MatchClient client = DormantClient(PlayersFixture.InstallMatch(false));
            if ((int)row[0] != int.MinValue)
                client.SetGaugeMax((int)row[0]);
            if ((int)row[1] != int.MinValue)
                client.SetGauge((int)row[1]);
            if ((int)row[2] != int.MinValue)
                client.AddToGauge((int)row[2]);
            string label = "max " + row[0] + ", set " + row[1] + ", add " + row[2];
            Assert.AreEqual((float)row[3], client.GaugeFraction(), 0.0001, label);
            Assert.IsFalse(float.IsNaN(client.GaugeFraction()) || float.IsInfinity(client.GaugeFraction()), label + " finite");
        }
    }

    [Test]
    public void LiveEnemiesCountOnlyRegisteredOnesAgainstTheCap()
    {
        int keptBudget = ScreenHost.ObjectBudget;
        try
        {
            foreach (int budget in new[] { 15, 10 })
            {
                ScreenHost.ObjectBudget = budget;
                MatchController match = PlayersFixture.InstallMatch(false);
                MatchClient client = DormantClient(match);
                var enemies = new GameObject[budget];
                for (int i = 0; i < budget; ++i)
                {
                    Assert.IsTrue(client.CanSpawnEnemy(), "budget " + budget + ": room at " + i);
                    enemies[i] = Fixture.Create("enemy " + i);
                    client.RegisterEnemy(enemies[i]);
                }
                Assert.IsFalse(client.CanSpawnEnemy(), "budget " + budget + ": full at " + budget);
                Assert.AreEqual(budget, client.director.records.Count, "budget " + budget + ": records");

                client.UnregisterEnemy(Fixture.Create("never registered"));
                Assert.AreEqual(budget, match.liveEnemies, "budget " + budget + ": a stranger leaves the count");
                client.UnregisterEnemy(enemies[0]);
                client.UnregisterEnemy(enemies[0]);
                Assert.AreEqual(budget - 1, match.liveEnemies, "budget " + budget + ": a second leave counts once");
                Assert.IsTrue(client.CanSpawnEnemy(), "budget " + budget + ": room again");
            }
        }
        finally
        {
            ScreenHost.ObjectBudget = keptBudget;
        }
    }

    [Test]
    public void TheDirectorKeepsTheVisibleListAndThePauseSwitch()
    {
        MatchClient client = DormantClient(PlayersFixture.InstallMatch(false));
        GameObject a = Fixture.Create("enemy a"), b = Fixture.Create("enemy b");
        client.RegisterEnemy(a);
        client.RegisterEnemy(b);
        client.AddVisibleEnemy(a);
        client.AddVisibleEnemy(b);
        client.UnregisterEnemy(a);
        Assert.AreEqual(1, client.VisibleEnemies().Count, "a removed enemy leaves the visible list");
        Assert.IsTrue(client.VisibleEnemies()[0] == b, "the other stays");
        Assert.IsTrue(client.director.records[0].enemy == b, "its record stays");
        client.RemoveVisibleEnemy(b);
        Assert.AreEqual(0, client.VisibleEnemies().Count, "removed from view");
        client.director.Pause();
        Assert.IsTrue(client.director.paused, "paused");
        client.director.Resume();
        Assert.IsFalse(client.director.paused, "resumed");

        client.director = null;
        client.RegisterEnemy(a);
        Assert.AreEqual(1, client.GetController().liveEnemies, "without a director nothing is registered");
        Assert.IsNull(client.VisibleEnemies(), "and nothing is visible");
    }

    [Test]
    public void ShowingAndHidingToggleWhatTheEntityDrawsAndKeepItsSlot()
    {
        MatchController match = PlayersFixture.InstallMatch(false);
        var batch = new SpriteBatch("", null, 0, 4, 64, 64, false, false);
        try
        {
            int root = batch.AddSprite(0f, 0f, 0f, new FFrame(0, 0, 8, 8));
            GameObject shown = Fixture.Create("entity object");
            match.entities = new EntityManager(4, null, 0);
            match.entities.entities = new FEntity[4];
            match.entities.entities[2].active = true;
            match.entities.entities[2].hasVisual = true;
            match.entities.entities[2].visual.spriteCount = 1;
            match.entities.entities[2].visual.sprites = new[] { new FSpriteRef { spriteIndex = root, batch = batch } };
            match.entities.entities[2].visual.gameObject = shown;
            MatchClient client = DormantClient(match);
            object owner = new object(), stranger = new object();
            client.RegisterEntity(owner, 2);

            client.HideEntityOf(owner);
            Assert.IsTrue(batch.sprites[root].hidden, "its sprite hidden");
            Assert.IsFalse(shown.active, "its object hidden");
            Assert.IsTrue(match.entities.entities[2].active, "the slot stays in use");
            client.ShowEntityOf(owner);
            Assert.IsFalse(batch.sprites[root].hidden, "its sprite shown");
            Assert.IsTrue(shown.active, "its object shown");
            Assert.IsTrue(match.entities.entities[2].active, "the slot still in use");

            client.HideEntityOf(stranger);
            client.HideEntityOf(null);
            Assert.IsFalse(batch.sprites[root].hidden, "an unknown owner hides nothing");
            LogCapture.Take(LogType.Log, GameNames.Logs.EntityShown, 1);
            LogCapture.Take(LogType.Log, GameNames.Logs.EntityHidden, 1);
        }
        finally
        {
            batch.Destroy();
        }
    }
}
