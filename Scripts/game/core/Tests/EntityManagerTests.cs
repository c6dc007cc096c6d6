using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The entity store: slots, draw order, the per-frame pass, touches and constraints.
public class EntityManagerTests
{
    // Writes what happens to it into a shared log and runs an action in its update.
    class Recorder : EntityBehaviour
    {
        public readonly string name;
        public readonly List<string> log;
        public System.Action<Recorder> onUpdate;

        public Recorder(string name, List<string> log)
        {
            this.name = name;
            this.log = log;
        }

        public override void OnUpdate()
        {
            log.Add(name);
            if (onUpdate != null)
                onUpdate(this);
        }

        public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
        {
            log.Add(touchEvent + ":" + touchIndex);
        }
    }

    static string Joined(List<string> log)
    {
        return string.Join(" ", log.ToArray());
    }

    static string Order(EntityManager manager)
    {
        string text = "";
        for (int k = 0; k < manager.liveCount; ++k)
            text += (k > 0 ? " " : "") + manager.drawOrder[k];
        return text;
    }

    [Test]
    public void SlotsComeFromTheTopOfTheFreeStackAndTheLastFreedComesBackFirst()
    {
        EntityManager manager = new EntityManager(4, null, 0);
        int[] created = new int[4];
        for (int k = 0; k < 4; ++k)
            created[k] = manager.CreateEntity(7);
        Assert.AreEqual("3 2 1 0", string.Join(" ", System.Array.ConvertAll(created, x => x.ToString())),
                        "the first index is capacity - 1");
        Assert.AreEqual(-1, manager.CreateEntity(7), "a full store");
        Assert.AreEqual(-1, manager.CreateEntityAt(7, Vector3.one, true), "a full store, with physics");
        Assert.AreEqual(4, manager.CountOfKind(7), "four of the kind");

        manager.DestroyEntity(1);
        manager.DestroyEntity(2);
        Assert.AreEqual("3 0", Order(manager), "the draw order keeps the others' order");
        manager.DestroyEntity(2);
        Assert.AreEqual(2, manager.liveCount, "destroying a free slot does nothing");
        Assert.AreEqual(2, manager.CreateEntity(1), "the last freed index is reused");
        Assert.AreEqual(1, manager.CreateEntity(1), "then the one freed before it");
        Assert.AreEqual("3 0 2 1", Order(manager), "new entities are drawn last");
        manager.Dispose();
    }

    [Test]
    public void EqualSortKeysKeepTheirOrder()
    {
        EntityManager manager = new EntityManager(4, null, 0);
        int a = manager.CreateEntity(0), b = manager.CreateEntity(0), c = manager.CreateEntity(0), d = manager.CreateEntity(0);
        manager.SetSortKey(a, 2f);
        manager.SetSortKey(b, 1f);
        manager.SetSortKey(c, 2f);
        manager.SetSortKey(d, 1f);
        manager.Update();
        Assert.AreEqual(b + " " + d + " " + a + " " + c, Order(manager), "sorted by key, ties as they were");
        manager.SetSortKey(a, float.NaN);
        manager.SetPosition(a, new Vector3(1f, float.PositiveInfinity, 0f));
        Assert.AreEqual(2f, manager.entities[a].sortKey, "a key that is not a number is refused");
        Assert.AreEqual(Vector3.zero, manager.entities[a].position, 0f, "so is an infinite position");
        LogCapture.Take(LogType.Error, GameNames.Logs.EntityValueRefused, 2);
        manager.Dispose();
    }

    // The pass runs backwards over the draw order: an entity destroying itself ends its own frame;
    // destroying one not yet visited makes the current one come round again; new ones wait.
    [Test]
    public void TheBackwardPassVisitsEachEntityByTheRules()
    {
        List<string> log = new List<string>();
        EntityManager manager = new EntityManager(8, null, 0);
        Recorder[] recorders = new Recorder[4];
        int[] ids = new int[4];
        for (int k = 0; k < 4; ++k)
        {
            ids[k] = manager.CreateEntity(0);
            recorders[k] = new Recorder("e" + k, log);
            manager.AttachBehaviour(ids[k], recorders[k]);
        }
        manager.Update();
        Assert.AreEqual("e3 e2 e1 e0", Joined(log), "last drawn first");

        log.Clear();
        manager.SetTouchRadius(ids[2], 5f, false);
        manager.entities[ids[2]].touch.touchId = 4;
        recorders[2].onUpdate = r => r.DestroySelf();
        manager.Update();
        Assert.AreEqual("e3 e2 e1 e0", Joined(log), "a self-destroying entity ends its frame");
        Assert.AreEqual(-1, manager.entities[ids[2]].touch.touchId, "its touch record is reset");

        log.Clear();
        recorders[3].onUpdate = r => { r.GetOwner().DestroyEntity(ids[0]); r.onUpdate = null; };
        manager.Update();
        Assert.AreEqual("e3 e3 e1", Joined(log), "destroying an unvisited one visits the current one again");

        log.Clear();
        recorders[1].onUpdate = r =>
        {
            int born = r.GetOwner().CreateEntity(0);
            r.GetOwner().AttachBehaviour(born, new Recorder("new", log));
            r.onUpdate = null;
        };
        manager.Update();
        Assert.AreEqual("e3 e1", Joined(log), "an entity created in the pass waits");
        log.Clear();
        manager.Update();
        Assert.AreEqual("new e3 e1", Joined(log), "and is visited in the next frame");
        manager.Dispose();
    }

    [Test]
    public void ATweenMovesItsEntityAndLeavesTheListWhenItEnds()
    {
        EntityManager manager = new EntityManager(2, null, 0);
        manager.tweener.useFixedStep = true;
        manager.tweener.SetFixedStep(0.25f);
        int e = manager.CreateEntity(0);
        manager.AddTween(e, EntityManager.TweenPosition, 0, Vector3.zero, new Vector3(4f, 0f, 0f), 0.5f, 0f);
        manager.AddTween(e, 3, 0, Vector3.zero, Vector3.one, 0.25f, 0f);
        // The runner shows a tween's value before advancing it: 0, then half way, then the end.
        Vector3[] positions = { Vector3.zero, new Vector3(2f, 0f, 0f), new Vector3(4f, 0f, 0f) };
        int[] listed = { 2, 1, 0 };
        for (int frame = 0; frame < 3; ++frame)
        {
            manager.Update();
            Assert.AreEqual(positions[frame], manager.entities[e].position, 1e-4f, "frame " + frame + ": position");
            Assert.AreEqual(listed[frame], manager.entities[e].tweenCount,
                            "frame " + frame + ": ended tweens leave the list, a kind without effect too");
        }
        manager.Dispose();
    }

    // Values that are not finite never reach the store through a tween, whatever its kind.
    [Test]
    public void ATweenFromOrToAValueThatIsNotFiniteIsRefused()
    {
        EntityManager manager = new EntityManager(1, null, 0);
        int e = manager.CreateEntityAt(0, new Vector3(1f, 0f, 0f));
        Color colour = manager.entities[e].visual.color;
        var cases = new[]
        {
            new { kind = EntityManager.TweenPosition, start = new Vector3(float.NaN, 0f, 0f), end = Vector3.one },
            new { kind = EntityManager.TweenPosition, start = Vector3.zero, end = new Vector3(0f, 0f, float.NegativeInfinity) },
            new { kind = EntityManager.TweenScale, start = Vector3.one, end = new Vector3(float.PositiveInfinity, 0f, 0f) },
            new { kind = EntityManager.TweenColor, start = new Vector3(-3e38f, 0f, 0f), end = new Vector3(3e38f, 0f, 0f) },
            new { kind = EntityManager.TweenAlpha, start = new Vector3(3e38f, 0f, 0f), end = new Vector3(-3e38f, 0f, 0f) },
        };
        foreach (var c in cases)
        {
            Assert.AreEqual(-1, manager.AddTween(e, c.kind, 0, c.start, c.end, 1f, 0f), "kind " + c.kind + " from " + c.start + " to " + c.end);
            LogCapture.Take(LogType.Error, GameNames.Logs.EntityValueRefused, 1);
        }
        manager.Update();
        Assert.AreEqual(0, manager.entities[e].tweenCount, "nothing was linked");
        Assert.AreEqual(new Vector3(1f, 0f, 0f), manager.entities[e].position, 0f, "the position");
        Assert.AreEqual(1f, manager.entities[e].scale, "the scale");
        Assert.AreEqual(colour, manager.entities[e].visual.color, "the colour");
        manager.Dispose();
    }

    // Ways an entity's tweens go before another entity starts one.
    static readonly string[] TweenEndings = { "stopped", "stopped by kind", "ended", "destroyed" };

    [Test]
    public void ATweenStartedAfterOthersWentStillMovesItsEntity()
    {
        foreach (string ending in TweenEndings)
        {
            EntityManager manager = new EntityManager(2, null, 0);
            manager.tweener.useFixedStep = true;
            manager.tweener.SetFixedStep(0.25f);
            int first = manager.CreateEntity(0);
            int second = manager.CreateEntity(0);
            manager.AddTween(first, EntityManager.TweenPosition, 0, Vector3.zero, Vector3.one, 0.25f, 0f);
            manager.AddTween(first, EntityManager.TweenScale, 0, Vector3.one, Vector3.one, 0.25f, 0f);
            if (ending == "stopped")
                manager.StopTweens(first);
            else if (ending == "stopped by kind")
            {
                manager.StopTweensOfKind(first, EntityManager.TweenPosition);
                manager.StopTweensOfKind(first, EntityManager.TweenScale);
            }
            else if (ending == "destroyed")
                manager.DestroyEntity(first);
            else
            {
                manager.Update();
                manager.Update();
            }
            Assert.AreEqual(0, manager.entities[first].tweenCount, ending + ": no tween left");
            manager.AddTween(second, EntityManager.TweenPosition, 0, new Vector3(7f, 0f, 0f), new Vector3(7f, 0f, 0f),
                             1f, 0f);
            manager.Update();
            Assert.AreEqual(new Vector3(7f, 0f, 0f), manager.entities[second].position, 1e-4f, ending + ": the new tween moves");
            manager.Dispose();
        }
    }

    // Touch processing, one frame per row after an optional set-up frame.
    struct TouchCase
    {
        public string name;
        public int setupPhase;    // -1: no set-up frame; else a set-up touch of finger 1 over the entity
        public int phase;
        public int finger;
        public bool hit;
        public string events;     // "event:touch index" of the row's frame
        public int trackedAfter;

        public TouchCase(string name, int setupPhase, int phase, int finger, bool hit, string events, int trackedAfter)
        {
            this.name = name;
            this.setupPhase = setupPhase;
            this.phase = phase;
            this.finger = finger;
            this.hit = hit;
            this.events = events;
            this.trackedAfter = trackedAfter;
        }
    }

    const int None = -1;
    const int Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4;

    static readonly TouchCase[] TouchCases =
    {
        new TouchCase("press", None, Began, 1, true, "0:0", 1),
        new TouchCase("press elsewhere", None, Began, 1, false, "", -1),
        new TouchCase("second finger while pressed", Began, Began, 2, true, "", 1),
        new TouchCase("release over it", Began, Ended, 1, true, "1:0", -1),
        new TouchCase("release elsewhere", Began, Ended, 1, false, "2:0", -1),
        new TouchCase("cancelled", Began, Cancelled, 1, true, "1:0", -1),
        new TouchCase("release without a press", None, Ended, 1, true, "", -1),
        new TouchCase("another finger's release", Began, Ended, 2, true, "", 1),
        new TouchCase("tracked finger moves over it", Began, Moved, 1, true, "5:0", 1),
        new TouchCase("tracked finger leaves", Began, Moved, 1, false, "4:0 5:0", 1),
        new TouchCase("untracked finger enters", None, Moved, 1, true, "3:0", -1),
        new TouchCase("untracked finger goes", Moved, Moved, 1, false, "4:-1", -1),
        new TouchCase("tracked finger rests", Began, Stationary, 1, true, "", 1),
        new TouchCase("tracked finger vanishes", Began, None, 1, true, "2:-1", -1),
    };

    internal static Camera NewCamera(bool orthographic)
    {
        GameObject holder = new GameObject("Touch Camera", typeof(Camera));
        holder.transform.position = new Vector3(0f, 0f, -10f);
        Camera camera = (Camera)holder.GetComponent(typeof(Camera));
        camera.orthographic = orthographic;
        camera.orthographicSize = Screen.height * 0.5f;
        return camera;
    }

    static void Touch(Camera camera, Vector3 world, int finger, int phase)
    {
        Vector3 p = camera.WorldToScreenPoint(world);
        TouchInput.Add(new Vector2(p.x, p.y), Vector2.zero, finger, phase);
    }

    static void NextFrame()
    {
        TouchInput.touchCount = 0;
    }

    [Test]
    public void TouchesReachTheBehaviourByPhaseHitAndTracking()
    {
        Camera camera = NewCamera(true);
        Vector3 over = new Vector3(3f, 0f, 0f), away = new Vector3(40f, 0f, 0f);
        foreach (TouchCase c in TouchCases)
        {
            List<string> log = new List<string>();
            EntityManager manager = new EntityManager(2, camera, 0);
            int e = manager.CreateEntity(0);
            manager.AttachBehaviour(e, new Recorder("e", log));
            manager.SetTouchRadius(e, 10f, false);
            if (c.setupPhase != None)
            {
                NextFrame();
                Touch(camera, over, 1, c.setupPhase);
                manager.Update();
            }
            log.Clear();
            NextFrame();
            if (c.phase != None)
            {
                if (c.setupPhase == Began && c.finger != 1)
                    Touch(camera, over, 1, Stationary);
                Touch(camera, c.hit ? over : away, c.finger, c.phase);
            }
            manager.Update();
            log.RemoveAll(line => line == "e");
            Assert.AreEqual(c.events, Joined(log), c.name + ": events");
            Assert.AreEqual(c.trackedAfter, manager.entities[e].touch.touchId, c.name + ": tracked finger");
            manager.Dispose();
        }
        NextFrame();
        Object.Destroy(camera.gameObject);
    }

    [Test]
    public void OnlyTheFrontEntityGetsATouchItConsumes()
    {
        Camera camera = NewCamera(true);
        foreach (bool consume in new bool[] { true, false })
        {
            List<string> back = new List<string>(), front = new List<string>();
            EntityManager manager = new EntityManager(2, camera, 0);
            int behind = manager.CreateEntity(0);
            int before = manager.CreateEntity(0);
            manager.AttachBehaviour(behind, new Recorder("b", back));
            manager.AttachBehaviour(before, new Recorder("f", front));
            manager.SetTouchRadius(behind, 10f, consume);
            manager.SetTouchRadius(before, 10f, consume);
            NextFrame();
            Touch(camera, Vector3.zero, 1, Began);
            manager.Update();
            Assert.AreEqual("f 0:0", Joined(front), "the entity drawn last is pressed (consume " + consume + ")");
            Assert.AreEqual(consume ? "b" : "b 0:0", Joined(back), "the one behind (consume " + consume + ")");
            manager.Dispose();
        }
        NextFrame();
        Object.Destroy(camera.gameObject);
    }

    // A second finger over an entity that finger 1 holds: the holder hears only finger 1 and takes
    // the second finger from the entity behind only when it consumes the touches it hits.
    [Test]
    public void AHeldEntityLeavesOtherFingersToTheOnesBehindUnlessItConsumes()
    {
        Camera camera = NewCamera(true);
        var rows = new[]
        {
            new { consume = false, phase = Began, behind = "0:1" },
            new { consume = true, phase = Began, behind = "" },
            new { consume = false, phase = Moved, behind = "3:1" },
            new { consume = true, phase = Moved, behind = "" },
            new { consume = false, phase = Ended, behind = "" },
        };
        Vector3 holderAt = Vector3.zero, behindAt = new Vector3(15f, 0f, 0f);
        Vector3 firstFinger = new Vector3(-5f, 0f, 0f), secondFinger = new Vector3(7f, 0f, 0f);
        foreach (var row in rows)
        {
            string name = "consume " + row.consume + ", second finger phase " + row.phase;
            List<string> holderLog = new List<string>(), behindLog = new List<string>();
            EntityManager manager = new EntityManager(2, camera, 0);
            int behind = manager.CreateEntityAt(0, behindAt);
            int holder = manager.CreateEntityAt(0, holderAt);
            manager.AttachBehaviour(behind, new Recorder("b", behindLog));
            manager.AttachBehaviour(holder, new Recorder("h", holderLog));
            manager.SetTouchRadius(behind, 10f, false);
            manager.SetTouchRadius(holder, 10f, row.consume);
            NextFrame();
            Touch(camera, firstFinger, 1, Began);
            manager.Update();
            holderLog.Clear();
            behindLog.Clear();

            NextFrame();
            Touch(camera, firstFinger, 1, Moved);
            Touch(camera, secondFinger, 2, row.phase);
            manager.Update();
            Assert.AreEqual("h 5:0", Joined(holderLog), name + ": the holder hears its own finger only");
            Assert.AreEqual(("b " + row.behind).Trim(), Joined(behindLog), name + ": the entity behind");
            Assert.AreEqual(1, manager.entities[holder].touch.touchId, name + ": still held by finger 1");
            Assert.AreEqual(row.consume, TouchInput.touches[1].consumed, name + ": the second finger consumed");
            manager.Dispose();
        }
        NextFrame();
        Object.Destroy(camera.gameObject);
    }

    // A hit radius in world units covers fewer pixels the farther the entity is.
    [Test]
    public void PerspectiveHitSizesShrinkWithDepth()
    {
        Camera camera = NewCamera(false);
        foreach (float depth in new float[] { 5f, 50f })
        {
            foreach (float reach in new float[] { 0.9f, 1.1f })
            {
                List<string> log = new List<string>();
                EntityManager manager = new EntityManager(1, camera, 0);
                Vector3 at = new Vector3(0f, 0f, depth);
                int e = manager.CreateEntityAt(0, at);
                manager.AttachBehaviour(e, new Recorder("e", log));
                manager.SetTouchRadius(e, 1f, false);
                NextFrame();
                Touch(camera, at + new Vector3(reach, 0f, 0f), 1, Began);
                manager.Update();
                Assert.AreEqual(reach < 1f ? "e 0:0" : "e", Joined(log),
                                "a touch " + reach + " units from an entity at depth " + depth);
                manager.Dispose();
            }
        }
        NextFrame();
        Object.Destroy(camera.gameObject);
    }

    struct ConstraintCase
    {
        public string name;
        public bool withPhysics;
        public float massA, massB;
        public Vector3 anchorA, anchorB;
        public Vector3 b, pulledB;
        public Vector3 expectedA, expectedB;

        public ConstraintCase(string name, bool withPhysics, float massA, float massB, Vector3 anchorA, Vector3 anchorB, Vector3 b,
                              Vector3 pulledB, Vector3 expectedA, Vector3 expectedB)
        {
            this.name = name;
            this.withPhysics = withPhysics;
            this.massA = massA;
            this.massB = massB;
            this.anchorA = anchorA;
            this.anchorB = anchorB;
            this.b = b;
            this.pulledB = pulledB;
            this.expectedA = expectedA;
            this.expectedB = expectedB;
        }
    }

    // A at the origin joined to B; B is then moved and one update solves the constraint: each side
    // takes half the stretch, shared by the other side's mass.
    static readonly ConstraintCase[] ConstraintCases =
    {
        new ConstraintCase("stretched, no physics parts (mass 1)", false, 0f, 0f, Vector3.zero, Vector3.zero,
                           new Vector3(2f, 0f, 0f), new Vector3(4f, 0f, 0f), new Vector3(0.5f, 0f, 0f), new Vector3(3.5f, 0f, 0f)),
        new ConstraintCase("stretched, masses 1 and 3", true, 1f, 3f, Vector3.zero, Vector3.zero,
                           new Vector3(2f, 0f, 0f), new Vector3(4f, 0f, 0f), new Vector3(0.75f, 0f, 0f), new Vector3(3.75f, 0f, 0f)),
        new ConstraintCase("masses summing to 0", true, 0f, 0f, Vector3.zero, Vector3.zero,
                           new Vector3(2f, 0f, 0f), new Vector3(4f, 0f, 0f), Vector3.zero, new Vector3(4f, 0f, 0f)),
        new ConstraintCase("coincident anchors", false, 0f, 0f, new Vector3(1f, 0f, 0f), new Vector3(-1f, 0f, 0f),
                           new Vector3(2f, 0f, 0f), new Vector3(2f, 0f, 0f), Vector3.zero, new Vector3(2f, 0f, 0f)),
        new ConstraintCase("coincident positions", false, 0f, 0f, Vector3.zero, Vector3.zero,
                           Vector3.zero, Vector3.zero, Vector3.zero, Vector3.zero),
    };

    [Test]
    public void ConstraintsPullTheirEntitiesBackToTheRestLength()
    {
        foreach (ConstraintCase c in ConstraintCases)
        {
            EntityManager manager = new EntityManager(2, null, 0);
            manager.EnableConstraints(2);
            int a = manager.CreateEntityAt(0, Vector3.zero, c.withPhysics);
            int b = manager.CreateEntityAt(0, c.b, c.withPhysics);
            if (c.withPhysics)
            {
                manager.SetMass(a, c.massA);
                manager.SetMass(b, c.massB);
            }
            Assert.AreEqual(0, manager.AddConstraint(a, c.anchorA, b, c.anchorB), c.name + ": the first pool slot");
            manager.SetPosition(b, c.pulledB);
            manager.Update();
            Assert.AreEqual(c.expectedA, manager.entities[a].position, 1e-4f, c.name + ": A");
            Assert.AreEqual(c.expectedB, manager.entities[b].position, 1e-4f, c.name + ": B");
            manager.Dispose();
        }
    }

    [Test]
    public void ADestroyedEntityLeavesItsConstraints()
    {
        EntityManager manager = new EntityManager(2, null, 0);
        manager.EnableConstraints(1);
        int a = manager.CreateEntityAt(0, Vector3.zero);
        int b = manager.CreateEntityAt(0, new Vector3(2f, 0f, 0f));
        manager.AddConstraint(a, Vector3.zero, b, Vector3.zero);
        manager.DestroyEntity(b);
        int reused = manager.CreateEntityAt(0, new Vector3(10f, 0f, 0f));
        Assert.AreEqual(b, reused, "the slot comes back");
        manager.Update();
        Assert.AreEqual(Vector3.zero, manager.entities[a].position, 1e-4f, "A is not pulled");
        Assert.AreEqual(new Vector3(10f, 0f, 0f), manager.entities[reused].position, 1e-4f, "the new entity is not pulled");
        Assert.AreEqual(0, manager.AddConstraint(a, Vector3.zero, reused, Vector3.zero), "the pool slot is free again");
        manager.Dispose();
    }

    [Test]
    public void DestroyingAnEntityRemovesItsSpritesFromTheBatch()
    {
        SpriteBatch batch = SpriteBatchTests.NewBatch(4, false, true);
        EntityManager manager = new EntityManager(2, null, 0);
        int e = manager.CreateEntityAt(0, new Vector3(10f, 20f, 0f));
        int s = manager.AttachSprite(e, batch, new Vector3(0f, 5f, 0f), new FFrame(0, 0, 2, 2));
        Assert.AreEqual(2, batch.count, "the sprite and the entity's hidden root");
        manager.SetPosition(e, new Vector3(30f, 20f, 0f));
        manager.Update();
        batch.RebuildMesh();
        Assert.AreEqual(new Vector3(30f, 25f, 0f), batch.sprites[s].position, 1e-4f, "the sprite follows at its offset");
        manager.DestroyEntity(e);
        Assert.AreEqual(0, batch.count, "both go with the entity");

        int full = manager.CreateEntity(0);
        batch.AddSprite(0f, 0f, 0f, new FFrame(0, 0, 2, 2));
        batch.AddSprite(0f, 0f, 0f, new FFrame(0, 0, 2, 2));
        batch.AddSprite(0f, 0f, 0f, new FFrame(0, 0, 2, 2));
        Assert.AreEqual(-1, manager.AttachSprite(full, batch, Vector3.zero, new FFrame(0, 0, 2, 2)),
                        "no room for the sprite's root");
        Assert.AreEqual(3, batch.count, "the sprite that found room is taken back");
        manager.Dispose();
        batch.Destroy();
    }

    [Test]
    public void SpritesFollowTheirEntityInEveryBatchAndAReusedIndexMovesOnlyItsOwn()
    {
        SpriteBatch first = SpriteBatchTests.NewBatch(4, false, true);
        SpriteBatch second = SpriteBatchTests.NewBatch(4, false, true);
        EntityManager manager = new EntityManager(2, null, 0);
        int e = manager.CreateEntityAt(0, Vector3.zero);
        int a = manager.AttachSprite(e, first, new Vector3(0f, 5f, 0f), new FFrame(0, 0, 2, 2));
        int b = manager.AttachSprite(e, second, new Vector3(0f, -5f, 0f), new FFrame(0, 0, 2, 2));
        manager.SetPosition(e, new Vector3(10f, 0f, 0f));
        manager.Update();
        first.RebuildMesh();
        second.RebuildMesh();
        Assert.AreEqual(new Vector3(10f, 5f, 0f), first.sprites[a].position, 1e-4f, "the sprite in the first batch");
        Assert.AreEqual(new Vector3(10f, -5f, 0f), second.sprites[b].position, 1e-4f, "the sprite in the second batch");

        manager.DestroyEntity(e);
        // Sprites of their own in the two slots the old entity left in the first batch.
        int[] strangers = { first.AddSprite(50f, 50f, 0f, new FFrame(0, 0, 2, 2)),
                            first.AddSprite(50f, 50f, 0f, new FFrame(0, 0, 2, 2)) };
        int again = manager.CreateEntityAt(0, Vector3.zero);
        Assert.AreEqual(e, again, "the freed index comes back");
        int c = manager.AttachSprite(again, second, Vector3.zero, new FFrame(0, 0, 2, 2));
        manager.SetPosition(again, new Vector3(20f, 0f, 0f));
        manager.Update();
        first.RebuildMesh();
        second.RebuildMesh();
        Assert.AreEqual(new Vector3(20f, 0f, 0f), second.sprites[c].position, 1e-4f, "the new entity's sprite follows it");
        foreach (int stranger in strangers)
            Assert.AreEqual(new Vector3(50f, 50f, 0f), first.sprites[stranger].position, 1e-4f,
                            "a sprite in slot " + stranger + " of the old entity's batch stays");
        manager.Dispose();
        first.Destroy();
        second.Destroy();
    }

    // The pass runs backwards: a behaviour that moves entities takes along the sprites of those
    // it has still to reach, the others' follow in the next frame; an entity showing a game
    // object among plain ones moves it; flattened entities' sprites follow them to z = 0.
    [Test]
    public void SpritesFollowTheirEntitiesWhereThePassReachesThem()
    {
        SpriteBatch batch = SpriteBatchTests.NewBatch(8, false, true);
        EntityManager manager = new EntityManager(4, null, 0);
        FFrame frame = new FFrame(0, 0, 2, 2);
        int early = manager.CreateEntityAt(0, Vector3.zero);
        int mover = manager.CreateEntity(0);
        int shown = manager.CreateEntityAt(0, Vector3.zero);
        int late = manager.CreateEntityAt(0, Vector3.zero);
        int earlySprite = manager.AttachSprite(early, batch, Vector3.zero, frame);
        int lateSprite = manager.AttachSprite(late, batch, Vector3.zero, frame);
        GameObject shownObject = manager.AttachGameObject(shown, null, 1f);
        Recorder recorder = new Recorder("mover", new List<string>());
        recorder.onUpdate = r =>
        {
            r.GetOwner().SetPosition(early, new Vector3(1f, 0f, 0f));
            r.GetOwner().SetPosition(late, new Vector3(2f, 0f, 0f));
        };
        manager.AttachBehaviour(mover, recorder);
        manager.SetPosition(shown, new Vector3(0f, 3f, 0f));
        manager.Update();
        batch.RebuildMesh();
        Assert.AreEqual(new Vector3(1f, 0f, 0f), batch.sprites[earlySprite].position, 0f, "reached after the move");
        Assert.AreEqual(Vector3.zero, batch.sprites[lateSprite].position, 0f, "reached before the move");
        Assert.AreEqual(new Vector3(0f, 3f, 0f), shownObject.transform.position, 0f, "the game object");

        recorder.onUpdate = null;
        manager.Update();
        batch.RebuildMesh();
        Assert.AreEqual(new Vector3(2f, 0f, 0f), batch.sprites[lateSprite].position, 0f, "the next frame");

        manager.flattenZ = true;
        manager.SetPosition(late, new Vector3(2f, 0f, 5f));
        manager.Update();
        batch.RebuildMesh();
        Assert.AreEqual(new Vector3(2f, 0f, 0f), batch.sprites[lateSprite].position, 0f, "flattened");
        Assert.AreEqual(new Vector3(2f, 0f, 0f), manager.entities[late].position, 0f, "the entity flattened");
        manager.Dispose();
        batch.Destroy();
    }
}
