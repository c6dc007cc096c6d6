using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The bag, its user and the two item actions, against a recording match.
class ItemTests
{
    class RecordedAction : MonoBehaviour, IItemAction
    {
        public int activations;

        public void Activate()
        {
            activations += 1;
        }
    }

    class EventRecorder : IEventListener
    {
        public List<string> names = new List<string>();

        public void OnEvent(int eventIndex)
        {
            names.Add(EventBus.events[eventIndex].name);
        }
    }

    static ItemBag Bag(MatchClient client)
    {
        ItemBag bag = PlayerParts.Dormant<ItemBag>("Bag");
        bag.matchClient = client;
        return bag;
    }

    [Test]
    void TheBagCountsByKindAndReportsEveryChange()
    {
        MatchClient client = PlayerParts.CentralObject(1);
        ItemBag bag = Bag(client);
        List<string> calls = TracedMatchController.Of(client.controller);
        Assert.AreEqual(2, bag.counts.Length, "one count per item kind");
        Assert.IsFalse(bag.TryUse(0), "nothing to use in an empty bag");
        Assert.AreEqual(0, calls.Count, "a failed use reports nothing");
        bag.Add(0);
        bag.Add(1);
        Assert.AreEqual(2, calls.Count, "each addition reported");
        Assert.IsTrue(bag.TryUse(0), "the last item is used");
        Assert.AreEqual(0, bag.GetCount(0), "and gone");
        Assert.AreEqual(1, bag.GetCount(1), "the other kind kept");
        Assert.IsFalse(bag.TryUse(0), "then the kind is empty again");
        Assert.AreEqual("SetSlotTarget 0", calls[calls.Count - 1], "reported to the match as the item change");
        Assert.AreEqual(3, calls.Count, "two additions and one use");

        bag.SetCounts(new[] { 4 });
        Assert.AreEqual(4, bag.GetCount(0), "saved counts copied in");
        Assert.AreEqual(3, calls.Count, "without a report");
        bag.SetCounts(new[] { 7, 7, 7 });
        LogCapture.Take(LogType.Error, GameNames.Logs.ItemCountsRefused, 1);
        Assert.AreEqual(4, bag.GetCount(0), "a list longer than the bag changes nothing");

        foreach (int kind in new[] { -1, 2 })
        {
            Assert.IsFalse(bag.TryUse(kind), "kind " + kind + " cannot be used");
            bag.Add(kind);
        }
        LogCapture.Take(LogType.Error, GameNames.Logs.ItemKindRefused, 4);
        bag.ResetAll();
        Assert.AreEqual(0, bag.GetCount(0) + bag.GetCount(1), "emptied");
    }

    // Whatever action a user's kind names (the shipped avatars carry the screen bomb), a use spends
    // one special item, never a key; the control's special press is a use.
    [Test]
    IEnumerator UsingAnItemRunsTheActionAndTellsTheMatchOnlyWhenThereIsOne()
    {
        foreach (int kind in new[] { 0, 1 })
        {
            string label = "user of kind " + kind + ": ";
            MatchClient client = PlayerParts.CentralObject(1);
            GameObject character = Fixture.Create("Item carrier");
            ItemBag bag = character.AddComponent<ItemBag>();
            ItemUser user = character.AddComponent<ItemUser>();
            user.kind = kind;
            yield return null;
            var action = character.AddComponent<RecordedAction>();
            user.action = action;
            var heard = new EventRecorder();
            EventBus.Subscribe(heard, 2);
            try
            {
                TracedMatchController.Of(client.controller).Clear();
                character.SendMessage(GameNames.Messages.PerformSpecial, SendMessageOptions.RequireReceiver);
                LogCapture.Take(LogType.Log, GameNames.Logs.NoItemToUse, 1);
                Assert.AreEqual(0, action.activations, label + "no action from an empty bag");
                Assert.AreEqual(0, TracedMatchController.Of(client.controller).Count + heard.names.Count, label + "and no event");

                bag.Add(0);
                bag.Add(1);
                TracedMatchController.Of(client.controller).Clear();
                character.SendMessage(GameNames.Messages.PerformSpecial, SendMessageOptions.RequireReceiver);
                Assert.AreEqual(1, action.activations, label + "the action ran");
                Assert.AreEqual("SetSlotTarget 0|PlayerEvent 7", string.Join("|", TracedMatchController.Of(client.controller).ToArray()), label + "reported");
                Assert.AreEqual(GameNames.Events.ItemUsed, string.Join("|", heard.names.ToArray()), label + "the item-used event");
                Assert.AreEqual(0, bag.GetCount(0), label + "the special item spent");
                Assert.AreEqual(1, bag.GetCount(1), label + "keys are not spent");
                user.Use();
                LogCapture.Take(LogType.Log, GameNames.Logs.NoItemToUse, 1);
                Assert.AreEqual(1, action.activations, label + "the keys are no item to use");
            }
            finally
            {
                EventBus.Unsubscribe(heard);
            }
            Fixture.DestroyClones();
            yield return null;
        }
    }

    [Test]
    IEnumerator AnItemUserAddsTheActionItsKindNames()
    {
        PlayerParts.CentralObject(1);
        // kind, action added (null: the start fails its check)
        object[,] cases = { { 0, typeof(TeamHealer) }, { 1, typeof(ScreenBomb) }, { 2, null } };
        var users = new ItemUser[cases.GetLength(0)];
        for (int i = 0; i < users.Length; i++)
        {
            GameObject character = Fixture.Create("Item carrier " + i);
            character.AddComponent<ItemBag>();
            users[i] = character.AddComponent<ItemUser>();
            users[i].kind = (int)cases[i, 0];
        }
        yield return null;
        LogCapture.Take(LogType.Exception, GameNames.Logs.AssertFailed, 1);
        for (int i = 0; i < users.Length; i++)
        {
            System.Type expected = (System.Type)cases[i, 1];
            if (expected == null)
                Assert.IsNull(users[i].action, "kind " + cases[i, 0] + " names no action");
            else
                Assert.IsTrue(users[i].action != null && users[i].action.GetType() == expected, "kind " + cases[i, 0]);
        }
    }

    [Test]
    IEnumerator TheScreenBombHitsOnlyEnemiesOnScreen()
    {
        MatchClient client = PlayerParts.CentralObject(1);
        // name, tag, has a renderer, on the visible list, damage taken
        object[,] cases =
        {
            { "shown enemy", GameNames.Tags.Enemy, true, true, -100 },
            { "second shown enemy", GameNames.Tags.Enemy, true, true, -100 },
            { "enemy off screen", GameNames.Tags.Enemy, true, false, 0 },
            { "enemy without renderer", GameNames.Tags.Enemy, false, true, 0 },
            { "player on the list", GameNames.Tags.Player, true, true, 0 },
        };
        var struck = new MessageRecorder[cases.GetLength(0)];
        for (int i = 0; i < struck.Length; i++)
        {
            GameObject target = Fixture.Create((string)cases[i, 0]);
            target.tag = (string)cases[i, 1];
            if ((bool)cases[i, 2])
                Fixture.Create("body").AddComponent(GameNames.Components.MeshRenderer).transform.parent = target.transform;
            if ((bool)cases[i, 3])
                client.director.visible.Add(target);
            struck[i] = target.AddComponent<MessageRecorder>();
        }
        client.director.visible.Add(null);
        ScreenBomb bomb = Fixture.Create("Bomb carrier").AddComponent<ScreenBomb>();
        yield return null;
        bomb.Activate();
        LogCapture.Take(LogType.Log, GameNames.Logs.ScreenBombNoRenderer, 1);
        for (int i = 0; i < struck.Length; i++)
        {
            int taken = 0;
            foreach (int delta in struck[i].damage)
                taken += delta;
            Assert.AreEqual(cases[i, 4], taken, (string)cases[i, 0]);
        }
    }

    [Test]
    IEnumerator TheTeamHealerFillsUpEveryLivingPlayerWithHealth()
    {
        MatchClient client = PlayerParts.CentralObject(3);
        // health before, alive, has Health, health after
        object[,] cases = { { 30, true, true, 100 }, { 0, false, true, 0 }, { 0, true, false, 0 } };
        var healths = new Health[cases.GetLength(0)];
        for (int i = 0; i < healths.Length; i++)
        {
            if ((bool)cases[i, 2])
                healths[i] = client.GetPlayerAt(i).AddComponent<Health>();
        }
        yield return null;
        for (int i = 0; i < healths.Length; i++)
        {
            if (healths[i] == null)
                continue;
            healths[i].health = (int)cases[i, 0];
            healths[i].alive = (bool)cases[i, 1];
        }
        TeamHealer healer = Fixture.Create("Healer").AddComponent<TeamHealer>();
        Assert.IsNotNull(healer.audioSource, "a source for the heal sound");
        healer.Activate();
        LogCapture.Take(LogType.Log, GameNames.Logs.TeamHealed, 1);
        for (int i = 0; i < healths.Length; i++)
        {
            if (healths[i] != null)
                Assert.AreEqual(cases[i, 3], healths[i].GetHealth(), "player " + i);
        }
    }

    [Test]
    IEnumerator ABonusIsCreditedAndFlashesTheCharacterYellow()
    {
        MatchClient client = PlayerParts.CentralObject(1);
        GameObject character = Fixture.Create("Bonus taker");
        BonusCounter counter = character.AddComponent<BonusCounter>();
        MessageRecorder flashes = character.AddComponent<MessageRecorder>();
        yield return null;
        counter.Add(250);
        Assert.AreEqual("AddToSlot 250", string.Join("|", TracedMatchController.Of(client.controller).ToArray()), "credited");
        Assert.AreEqual(1, flashes.flashes.Count, "one flash");
        Color yellow = flashes.flashes[0];
        Assert.IsTrue(yellow.r == 1f && Mathf.Abs(yellow.g - 0.9215686f) < 1e-6f && Mathf.Abs(yellow.b - 0.01568628f) < 1e-6f,
                      "towards yellow, not " + yellow);
    }
}
