using System.Collections;
using VemtaEngine;
using VemtaTesting;

// Expected values worked out from the rules of co-operative reporting and maximum scaling.
class HealthTests
{
    static Health CooperativeCharacter(MatchClient client, int health, int max)
    {
        GameObject character = Fixture.Create("Character");
        Health h = character.AddComponent<Health>();
        h.matchClient = client;
        h.revivePadPrefab = Fixture.Create("Pad prefab");
        h.revivePadPrefab.active = false;
        h.maxHealth = max;
        h.health = health;
        return h;
    }

    [Test]
    void CooperativeChangesReportWhatWasApplied()
    {
        // health, max, delta (float ones go through the message dispatch), reported calls, health after
        object[,] cases =
        {
            { 30, 100, -50, "AddToSlot -500|NotifyController -30|RemovePlayer 0", 0 },
            { 90, 100, 25, "NotifyController 10", 100 },
            { 100, 100, 25, "NotifyController 0", 100 },
            { 60, 100, -10f, "AddToSlot -100|NotifyController -10", 50 },
            { 0, 100, -10, "", 0 },
        };
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            MatchClient client = PlayerParts.CentralObject(1);
            Health h = CooperativeCharacter(client, (int)cases[i, 0], (int)cases[i, 1]);
            if (cases[i, 2] is float)
                h.gameObject.SendMessage(GameNames.Messages.ChangeHealth, cases[i, 2]);
            else
                h.ChangeHealth((int)cases[i, 2]);
            string label = "case " + i + " (" + cases[i, 0] + ", " + cases[i, 2] + ")";
            Assert.AreEqual(cases[i, 3], string.Join("|", TracedMatchController.Of(client.controller).ToArray()), label + " reports");
            Assert.AreEqual(cases[i, 4], h.GetHealth(), label + " health");
            Fixture.DestroyClones();
        }
    }

    [Test]
    void DownWithoutWeaponMotorBarOrFlashStaysSound()
    {
        MatchClient client = PlayerParts.CentralObject(1);
        Health h = CooperativeCharacter(client, 5, 100);
        h.ChangeHealth(-20);
        Assert.IsFalse(h.IsAlive(), "down");
        Assert.AreEqual("AddToSlot -200|NotifyController -5|RemovePlayer 0", string.Join("|", TracedMatchController.Of(client.controller).ToArray()),
                        "reports in order");
        h.FillUp();
        Assert.AreEqual(0, h.GetHealth(), "a knocked-out character is not healed");
        Assert.AreEqual(3, TracedMatchController.Of(client.controller).Count, "and nothing is reported");
    }

    [Test]
    IEnumerator StartAndPlayerCountSetTheMaximum()
    {
        // players, maximum after ResetForPlayers
        int[,] cases = { { 1, 100 }, { 2, 120 }, { 3, 135 }, { 4, 150 } };
        MatchClient client = PlayerParts.CentralObject(0);
        Health h = Fixture.Create("Character").AddComponent<Health>();
        yield return 0;
        Assert.AreEqual(25, h.lowHealth, "lowHealth");
        Assert.AreEqual(50, h.reviveHealth, "reviveHealth");
        Assert.AreEqual(100, h.GetHealth(), "full at start");
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            client.controller.players.Add(Fixture.Create("Player"));
            h.ResetForPlayers();
            Assert.AreEqual(cases[i, 1], h.maxHealth, cases[i, 0] + " players");
            Assert.AreEqual(cases[i, 1], h.GetHealth(), cases[i, 0] + " players, health");
        }
    }
}
