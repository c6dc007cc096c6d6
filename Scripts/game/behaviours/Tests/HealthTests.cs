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
            { 30, 100, -50, "AddToSlot -300|NotifyController -30|RemovePlayer 0", 0 },
            { 90, 100, 25, "NotifyController 10", 100 },
            { 100, 100, 25, "NotifyController 0", 100 },
            { 60, 100, -10f, "AddToSlot -100|NotifyController -10", 50 },
            { 0, 100, -10, "", 0 },
            // Past the int range: a huge heal fills, a huge bite costs the points of what it took.
            { 100, 100, int.MaxValue, "NotifyController 0", 100 },
            { 40, 100, int.MaxValue, "NotifyController 60", 100 },
            { 100, 100, -300000000, "AddToSlot -1000|NotifyController -100|RemovePlayer 0", 0 },
            { 100, 100, int.MinValue, "AddToSlot -1000|NotifyController -100|RemovePlayer 0", 0 },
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
        Assert.AreEqual("AddToSlot -50|NotifyController -5|RemovePlayer 0", string.Join("|", TracedMatchController.Of(client.controller).ToArray()),
                        "reports in order");
        h.FillUp();
        Assert.AreEqual(0, h.GetHealth(), "a knocked-out character is not healed");
        Assert.AreEqual(3, TracedMatchController.Of(client.controller).Count, "and nothing is reported");
    }

    // A heal, damage or score a prefab or scene hands in is held to its rule's range (what any
    // character could carry, any score a pickup could give), never wrapped: the first amount out of
    // range of each kind is logged.
    [Test]
    void HealDamageAndScoreAmountsFromDataAreHeldInRange()
    {
        PlayerParts.CentralObject(1);
        int most = (int)SceneRules.TimedPickupAmount.max;
        // amount handed in, amount kept
        int[,] cases = { { 25, 25 }, { int.MaxValue, most }, { 300000000, most }, { -5, 0 } };
        LogCapture.Begin();
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            GameObject holder = Fixture.Create("Data holder");
            holder.active = false;
            TimedPickup heal = holder.AddComponent<TimedPickup>();
            MeleeAttack bite = holder.AddComponent<MeleeAttack>();
            DamageZone zone = holder.AddComponent<DamageZone>();
            ScorePickup score = holder.AddComponent<ScorePickup>();
            heal.amount = bite.damage = zone.amount = score.value = cases[i, 0];
            holder.active = true;
            Assert.AreEqual(cases[i, 1], heal.amount, "heal " + cases[i, 0]);
            Assert.AreEqual(cases[i, 1], bite.damage, "bite " + cases[i, 0]);
            Assert.AreEqual(cases[i, 1], zone.amount, "zone " + cases[i, 0]);
            Assert.AreEqual(cases[i, 1], score.value, "score " + cases[i, 0]);
        }
        foreach (SceneRule rule in new[] { SceneRules.TimedPickupAmount, SceneRules.MeleeAttackDamage,
                                           SceneRules.DamageZoneAmount, SceneRules.ScorePickupValue })
            LogCapture.Take(LogType.Warning, GameNames.Logs.SceneValueHeld + rule.field + " ", 1);
    }

    [Test]
    void MaximaStopAtTheIntLimit()
    {
        Health h = CooperativeCharacter(PlayerParts.CentralObject(1), 100, 100);
        h.AddMaximum(int.MaxValue);
        Assert.AreEqual(int.MaxValue, h.maxHealth, "added past the limit");
        Assert.AreEqual(int.MaxValue, h.GetHealth(), "and filled");
        h.ScaleMaximum(0.5f);
        Assert.AreEqual(1073741823, h.maxHealth, "halved");
        h.ScaleMaximum(4f);
        Assert.AreEqual(int.MaxValue, h.maxHealth, "scaled past the limit");
        LogCapture.Begin();
        h.ScaleMaximum(float.NaN);
        LogCapture.Take(LogType.Error, GameNames.Logs.HitPointValueRefused, 1);
        Assert.AreEqual(int.MaxValue, h.maxHealth, "a factor that is no number is refused");
    }

    // A prefab's maximum below 1 would make a character no blow hurts and no enemy hunts: it keeps
    // the default, and two characters of that prefab name it once.
    [Test]
    IEnumerator StartAndPlayerCountSetTheMaximum()
    {
        // players, maximum after ResetForPlayers
        int[,] cases = { { 1, 100 }, { 2, 120 }, { 3, 135 }, { 4, 150 } };
        MatchClient client = PlayerParts.CentralObject(0);
        Health h = Fixture.Create("Character").AddComponent<Health>();
        var refused = new[] { Fixture.Create("Immortal").AddComponent<Health>(), Fixture.Create("Immortal").AddComponent<Health>() };
        refused[0].maxHealth = 0;
        refused[1].maxHealth = -100;
        yield return 0;
        Assert.AreEqual(25, h.lowHealth, "lowHealth");
        Assert.AreEqual(50, h.reviveHealth, "reviveHealth");
        Assert.AreEqual(100, h.GetHealth(), "full at start");
        foreach (Health character in refused)
        {
            Assert.AreEqual(Health.DefaultMaxHealth, character.maxHealth, "a maximum below 1 is refused");
            Assert.AreEqual(Health.DefaultMaxHealth, character.GetHealth(), "and the default filled");
        }
        LogCapture.Take(LogType.Error, GameNames.Logs.SceneValueRefused + "Health.maxHealth ", 1);
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            client.controller.players.Add(Fixture.Create("Player"));
            h.ResetForPlayers();
            Assert.AreEqual(cases[i, 1], h.maxHealth, cases[i, 0] + " players");
            Assert.AreEqual(cases[i, 1], h.GetHealth(), cases[i, 0] + " players, health");
        }
    }
}
