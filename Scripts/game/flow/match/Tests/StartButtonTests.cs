using System.Collections;
using VemtaEngine;
using VemtaTesting;

class StartButtonTests
{
    static StartButton Make(MatchPlayersFixture f)
    {
        return new StartButton(f.controller, f.controller.entities, f.controller.frontSprites, f.controller.textLayer,
                               FrameTable.GetFrame(68), GameNames.Texts.StartButton);
    }

    // The entity's running scale tweens as "from>to" (x only), in order.
    static string ScaleTweens(EntityManager entities, int entity)
    {
        string text = "";
        FEntity e = entities.entities[entity];
        for (int k = 0; k < e.tweenCount; ++k)
        {
            FTweener.FTween t = entities.tweener.tweens[e.tweens[k].tweenId];
            if (e.tweens[k].kind == EntityManager.TweenScale && t.active)
                text += (text.Length > 0 ? " " : "") + t.start.x + ">" + t.end.x;
        }
        return text;
    }

    static string Layers(SpriteBatch batch, StartButton b)
    {
        int[] sprites = { b.upperArrow, b.upperArrowBack, b.face, b.lowerArrow, b.lowerArrowBack };
        string text = "";
        foreach (int s in sprites)
            text += (text.Length > 0 ? " " : "") + batch.sprites[s].layer;
        return text;
    }

    static bool PromptOpen()
    {
        return GameObject.Find(GameNames.Objects.PromptRunner) != null;
    }

    // Five pictures round a hidden entity: arrows 90 above and below the face, their backs 10
    // nearer, the lower pair turned round.
    [Test]
    void BuildLaysOutAHiddenFaceWithFourArrows()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(1);
        StartButton b = Make(f);
        SpriteBatch batch = f.controller.frontSprites;
        int[] sprites = { b.face, b.upperArrow, b.upperArrowBack, b.lowerArrow, b.lowerArrowBack };
        float[] offsets = { 0f, 90f, 80f, -90f, -80f };
        float[] turns = { 0f, 0f, 0f, 180f, 180f };
        for (int i = 0; i < sprites.Length; ++i)
        {
            Assert.IsTrue(sprites[i] >= 0, "picture " + i + " made");
            Assert.AreEqual(new Vector3(0f, offsets[i], 0f), batch.sprites[sprites[i]].localOffset, 0.001f, "offset " + i);
            Assert.AreEqual(turns[i], SeatsTurn(batch, sprites[i]), 0.01, "turn " + i);
        }
        EntityManager entities = f.controller.entities;
        FEntity e = entities.entities[b.entityIndex];
        Assert.AreEqual(0f, e.visual.scale, "hidden at first");
        Assert.AreEqual(0f, e.touch.hitRadius, "hidden: no touch circle");
        Assert.AreEqual(0f, e.rotation.z, "one player: not turned");
        b.Show();
        e = entities.entities[b.entityIndex];
        Assert.AreEqual(FrameTable.GetFrame(68).width * 0.5f, e.touch.hitRadius, 0.001, "shown: half the face");
        Assert.IsTrue(e.touch.consumeTouches, "the button swallows its touches");
        b.Hide();
        Assert.AreEqual(0f, entities.entities[b.entityIndex].touch.hitRadius, "hidden again: no touch circle");
        f.Done();
    }

    static float SeatsTurn(SpriteBatch batch, int sprite)
    {
        float z = batch.is2D ? batch.sprites[sprite].angle : batch.sprites[sprite].rotation.eulerAngles.z;
        z %= 360f;
        return z < 0f ? z + 360f : z;
    }

    // Show and hide scale the button in and out; a hide of a hidden button does nothing at all;
    // pressed and released swap the arrows with their backs.
    [Test]
    void ShowHideAndTheTwoLooks()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(2);
        StartButton b = Make(f);
        EntityManager entities = f.controller.entities;
        SpriteBatch batch = f.controller.frontSprites;
        Assert.AreEqual(90f, entities.entities[b.entityIndex].rotation.z, "several players: turned to the sides");

        b.Hide();
        Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.StartButtonHidden), "hide while hidden: no line");
        Assert.AreEqual("", ScaleTweens(entities, b.entityIndex), "hide while hidden: no tween");

        b.Show();
        Assert.IsTrue(b.shown && b.scale == 1f, "shown");
        Assert.AreEqual("0>1", ScaleTweens(entities, b.entityIndex), "show tween");
        Assert.AreEqual("104 102 103 104 102", Layers(batch, b), "released look");
        b.ShowPressed();
        Assert.AreEqual("102 104 103 102 104", Layers(batch, b), "pressed look");
        b.ShowReleased();
        Assert.AreEqual("104 102 103 104 102", Layers(batch, b), "released again");

        b.Hide();
        Assert.IsTrue(!b.shown && b.scale == 0f, "hidden");
        Assert.AreEqual("1>0", ScaleTweens(entities, b.entityIndex), "hide tween replaces the show tween");
        LogCapture.Take(LogType.Log, GameNames.Logs.StartButtonHidden, 1);
        f.Done();
    }

    // A click on the hidden button only plays the press; a click on the shown one opens the start
    // prompt once, and a second click within a quarter second is ignored entirely.
    [Test]
    void AClickOpensThePromptOnlyWhenShown()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(1);
        StartButton b = Make(f);
        EntityManager entities = f.controller.entities;
        b.lastRelease = Time.time - 1f;
        b.OnTouch(EntityManager.TouchPressed, true, 0);
        Assert.AreEqual("0>0", ScaleTweens(entities, b.entityIndex), "press on a zero scale");
        b.OnTouch(EntityManager.TouchReleasedOver, true, 0);
        Assert.IsFalse(PromptOpen(), "hidden: no prompt");

        b.Show();
        b.lastRelease = Time.time - 1f;
        b.OnTouch(EntityManager.TouchPressed, true, 0);
        Assert.AreEqual("1>0.9", ScaleTweens(entities, b.entityIndex), "press shrinks");
        b.OnTouch(EntityManager.TouchReleasedOver, true, 0);
        Assert.AreEqual("0.9>1", ScaleTweens(entities, b.entityIndex), "release springs back");
        Assert.IsTrue(PromptOpen(), "shown: the prompt opens");
        Assert.AreEqual(102f, f.controller.frontSprites.sprites[b.upperArrow].layer, "pressed look while the prompt is up");

        b.OnTouch(EntityManager.TouchPressed, true, 0);
        b.OnTouch(EntityManager.TouchReleasedOver, true, 0);
        Assert.AreEqual("0.9>1", ScaleTweens(entities, b.entityIndex), "a bounce within 0.25 s is ignored");
        Assert.AreEqual(1, LogCapture.Take(LogType.Log, GameNames.Logs.StartButtonPressed, 1).Count, "one prompt");
        Object.Destroy(GameObject.Find(GameNames.Objects.PromptRunner));
        f.Done();
    }

    // The whole start: a full table shows the button, a click opens the prompt, its timeout
    // raises the seats-ready event; a tap on a second prompt cancels and frees the button.
    [Test]
    IEnumerator ThePromptTimeoutStartsAndATapCancels()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(1);
        MatchPlayers players = new MatchPlayers(f.controller);
        players.Enter(null);
        MatchPlayersFixture.EventRecorder heard = new MatchPlayersFixture.EventRecorder(MatchPlayers.EventKey);
        f.Pick(players, 0, 0, 1);
        StartButton b = players.startButton;
        Click(b);
        for (int frame = 0; frame < 90 && heard.Count(GameNames.Events.SeatsReadyEvent) == 0; ++frame)
            yield return 0;
        Assert.AreEqual(1, heard.Count(GameNames.Events.SeatsReadyEvent), "the timeout starts the match");
        Assert.AreEqual(3, f.Slot(0).characterType, "one player: bottom-edge type");

        for (int frame = 0; frame < 20; ++frame)
            yield return 0;
        Click(b);
        TimedPrompt prompt = FindPrompt(f.controller.entities);
        Assert.IsNotNull(prompt, "a second prompt");
        prompt.OnTouch(EntityManager.TouchReleasedOver, true, 0);
        Assert.AreEqual(1, heard.Count(GameNames.Events.DeselectEvent), "the tap cancels");
        Assert.AreEqual(104f, f.controller.frontSprites.sprites[b.upperArrow].layer, "the button is released");
        Assert.AreEqual(1, heard.Count(GameNames.Events.SeatsReadyEvent), "no second start");
        heard.Stop();
        players.Exit();
        f.Done();
    }

    static void Click(StartButton b)
    {
        b.OnTouch(EntityManager.TouchPressed, true, 0);
        b.OnTouch(EntityManager.TouchReleasedOver, true, 0);
    }

    static TimedPrompt FindPrompt(EntityManager entities)
    {
        for (int i = 0; i < entities.capacity; ++i)
        {
            if (entities.entities[i].active && entities.entities[i].behaviour is TimedPrompt
                && !((TimedPrompt)entities.entities[i].behaviour).closed)
                return (TimedPrompt)entities.entities[i].behaviour;
        }
        return null;
    }
}
