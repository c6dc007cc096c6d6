using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// One physics step over an entity store: gravity, damping, the sweep and the contacts.
public class EntityPhysicsTests
{
    class Contacts : EntityBehaviour
    {
        public readonly List<string> log = new List<string>();

        public override void OnCollision(FCollision collision, int side)
        {
            log.Add(side + " other " + collision.other + " magnitude " + collision.magnitude.ToString("0.##")
                    + " normal " + collision.normal.x.ToString("0.##"));
        }
    }

    // On its first contact, destroys the other entity and makes a new one (which takes the freed
    // slot) overlapping everything, as a game's hit handler does with a shot and its spark.
    class Replacing : Contacts
    {
        public int replacement = -1;
        public Vector3 replacementAt = new Vector3(0.2f, 0f, 0f);
        // The new entity's own behaviour, when it is to have one.
        public Contacts replacementListener;

        public override void OnCollision(FCollision collision, int side)
        {
            base.OnCollision(collision, side);
            if (replacement >= 0)
                return;
            owner.DestroyEntity(collision.other);
            replacement = owner.CreateEntityAt(0, replacementAt, true);
            owner.AddCollisionZone(replacement, Vector3.zero, 1f);
            owner.SetCollisionMode(replacement, ReportOnly);
            if (replacementListener != null)
                owner.AttachBehaviour(replacement, replacementListener);
        }
    }

    struct PairCase
    {
        public string name;
        public int modeA, modeB;
        public float speed;
        public Vector3 endA, endB;
        public float velocityA, velocityB;
        public string reportA, reportB;

        public PairCase(string name, int modeA, int modeB, float speed, float endA, float endB, float velocityA,
                        float velocityB, string reportA, string reportB)
        {
            this.name = name;
            this.modeA = modeA;
            this.modeB = modeB;
            this.speed = speed;
            this.endA = new Vector3(endA, 0f, 0f);
            this.endB = new Vector3(endB, 0f, 0f);
            this.velocityA = velocityA;
            this.velocityB = velocityB;
            this.reportA = reportA;
            this.reportB = reportB;
        }
    }

    const int Solid = EntityPhysics.ModeSolid, ReportOnly = EntityPhysics.ModeReportOnly;
    const int Excluded = EntityPhysics.ModeExcluded, Immovable = EntityPhysics.ModeImmovable;

    // Circles of radius 1 at x = 0 (A) and x = 1 (B), overlapping by 1, mass 1 each; A moves
    // towards B and B towards A at the given speed. A is entity 3 and B entity 2 (the free stack
    // hands out the top index first).
    static readonly PairCase[] Pairs =
    {
        new PairCase("solid pair at rest", Solid, Solid, 0f, -0.5f, 1.5f, 0f, 0f,
                     "1 other 2 magnitude 0 normal -1", "2 other 3 magnitude 0 normal 1"),
        new PairCase("approaching solid pair", Solid, Solid, 1f, -0.5f, 1.5f, 0f, 0f,
                     "1 other 2 magnitude 1 normal -1", "2 other 3 magnitude 1 normal 1"),
        new PairCase("A immovable", Immovable, Solid, 1f, 0f, 2f, 1f, 1f,
                     "1 other 2 magnitude 0 normal -1", "2 other 3 magnitude 2 normal 1"),
        new PairCase("B report-only", Solid, ReportOnly, 1f, 0f, 1f, 1f, -1f,
                     "1 other 2 magnitude 0 normal -1", "2 other 3 magnitude 0 normal 1"),
        new PairCase("B excluded", Solid, Excluded, 1f, 0f, 1f, 1f, -1f, "", ""),
    };

    static EntityManager NewPair(int modeA, int modeB, float speed, Contacts a, Contacts b)
    {
        EntityManager manager = new EntityManager(4, null, 0);
        int first = manager.CreateEntityAt(0, Vector3.zero, true);
        int second = manager.CreateEntityAt(0, new Vector3(1f, 0f, 0f), true);
        manager.AddCollisionZone(first, Vector3.zero, 1f);
        manager.AddCollisionZone(second, Vector3.zero, 1f);
        manager.SetCollisionMode(first, modeA);
        manager.SetCollisionMode(second, modeB);
        manager.entities[first].physics.velocity = new Vector3(speed, 0f, 0f);
        manager.entities[second].physics.velocity = new Vector3(-speed, 0f, 0f);
        manager.AttachBehaviour(first, a);
        manager.AttachBehaviour(second, b);
        return manager;
    }

    static void WithoutGravity(System.Action body)
    {
        Vector3 kept = EntityPhysics.gravity;
        EntityPhysics.SetGravity(Vector3.zero);
        try
        {
            body();
        }
        finally
        {
            EntityPhysics.SetGravity(kept);
        }
    }

    [Test]
    public void OverlappingCirclesArePushedApartByTheirModes()
    {
        WithoutGravity(() =>
        {
            foreach (PairCase c in Pairs)
            {
                Contacts a = new Contacts(), b = new Contacts();
                EntityManager manager = NewPair(c.modeA, c.modeB, c.speed, a, b);
                EntityPhysics.Step(manager, 0, 0f);
                Assert.AreEqual(c.endA, manager.entities[3].position, 1e-4f, c.name + ": A");
                Assert.AreEqual(c.endB, manager.entities[2].position, 1e-4f, c.name + ": B");
                Assert.AreEqual(c.velocityA, manager.entities[3].physics.velocity.x, 1e-4f, c.name + ": A's speed");
                Assert.AreEqual(c.velocityB, manager.entities[2].physics.velocity.x, 1e-4f, c.name + ": B's speed");
                Assert.AreEqual(c.reportA, string.Join(" | ", a.log.ToArray()), c.name + ": A's report");
                Assert.AreEqual(c.reportB, string.Join(" | ", b.log.ToArray()), c.name + ": B's report");
                manager.Dispose();
            }
        });
    }

    // A pair collides only when both have a collision part and each one's mask takes the other's
    // category, whichever comes first along the sweep.
    [Test]
    public void PairsNeedBothCollisionPartsAndBothMasks()
    {
        WithoutGravity(() =>
        {
            string[] names = { "both masks take the other", "A refuses B", "B refuses A" };
            for (int row = 0; row < names.Length; ++row)
            {
                EntityManager manager = NewPair(Solid, Solid, 0f, new Contacts(), new Contacts());
                manager.SetCollisionCategory(3, 4);
                manager.SetCollisionCategory(2, 5);
                if (row == 1)
                    manager.ExcludeCollisionCategory(3, 5);
                if (row == 2)
                    manager.ExcludeCollisionCategory(2, 4);
                EntityPhysics.Step(manager, 0, 0f);
                Assert.AreEqual(row == 0 ? -0.5f : 0f, manager.entities[3].position.x, 1e-4f, names[row]);
                manager.Dispose();
            }

            // A slot reused without a collision part keeps its old zones: they must not collide.
            EntityManager store = NewPair(Solid, Solid, 0f, new Contacts(), new Contacts());
            store.DestroyEntity(2);
            int reused = store.CreateEntityAt(0, new Vector3(1f, 0f, 0f), true);
            Assert.AreEqual(2, reused, "the slot comes back");
            EntityPhysics.Step(store, 0, 0f);
            Assert.AreEqual(Vector3.zero, store.entities[3].position, 1e-4f, "no collision part, no push");
            Assert.AreEqual(new Vector3(1f, 0f, 0f), store.entities[reused].position, 1e-4f, "nor is it pushed");
            store.Dispose();
        });
    }

    [Test]
    public void TheSweepLeavesTheDrawOrderAlone()
    {
        WithoutGravity(() =>
        {
            EntityManager manager = new EntityManager(3, null, 0);
            int right = manager.CreateEntityAt(0, new Vector3(10f, 0f, 0f), true);
            int middle = manager.CreateEntityAt(0, new Vector3(5f, 0f, 0f), true);
            int left = manager.CreateEntityAt(0, new Vector3(0.5f, 0f, 0f), true);
            foreach (int e in new int[] { right, middle, left })
                manager.AddCollisionZone(e, Vector3.zero, 1f);
            manager.SetPosition(middle, new Vector3(0f, 0f, 0f));
            EntityPhysics.Step(manager, 0, 0f);
            Assert.AreEqual(right + " " + middle + " " + left,
                            manager.drawOrder[0] + " " + manager.drawOrder[1] + " " + manager.drawOrder[2], "draw order");
            Assert.AreEqual(-0.75f, manager.entities[middle].position.x, 1e-4f, "the pair found by the sweep is pushed");
            Assert.AreEqual(10f, manager.entities[right].position.x, 1e-4f, "the far one is not");
            manager.Dispose();
        });
    }

    // A (x = 0) overlaps B (x = 1) and C (x = 1.5), in that order along the sweep; A's handler
    // destroys B and makes D in B's slot. C is still met in the same step, and D, whose sweep key
    // is not set yet, only in the next.
    [Test]
    public void ContactHandlersThatDestroyAndCreateEntitiesLeaveTheRestOfTheSweepRight()
    {
        WithoutGravity(() =>
        {
            EntityManager manager = new EntityManager(5, null, 0);
            int a = manager.CreateEntityAt(0, Vector3.zero, true);
            int b = manager.CreateEntityAt(0, new Vector3(1f, 0f, 0f), true);
            int c = manager.CreateEntityAt(0, new Vector3(1.5f, 0f, 0f), true);
            foreach (int e in new int[] { a, b, c })
            {
                manager.AddCollisionZone(e, Vector3.zero, 1f);
                manager.SetCollisionMode(e, ReportOnly);
            }
            Replacing handler = new Replacing();
            manager.AttachBehaviour(a, handler);
            EntityPhysics.Step(manager, 0, 0f);
            Assert.AreEqual(b, handler.replacement, "the new entity took the freed slot");
            Assert.AreEqual("1 other " + b + " magnitude 0 normal -1 | 1 other " + c + " magnitude 0 normal -1",
                            string.Join(" | ", handler.log.ToArray()), "contacts in the step");
            handler.log.Clear();
            EntityPhysics.Step(manager, 0, 0f);
            Assert.AreEqual(2, handler.log.Count, "the new entity is met from the next step: " + string.Join(" | ", handler.log.ToArray()));
            manager.Dispose();
        });
    }

    // A's handler destroys B and puts a listening entity in B's slot, far from both: the contact
    // was B's, so the newcomer hears nothing of it, whether the pair only reports or pushes.
    [Test]
    public void AContactReportNeverReachesAnEntityThatTookTheDestroyedOnesSlot()
    {
        WithoutGravity(() =>
        {
            foreach (int modeB in new int[] { ReportOnly, Solid })
            {
                Contacts newcomer = new Contacts();
                Replacing handler = new Replacing();
                handler.replacementAt = new Vector3(50f, 0f, 0f);
                handler.replacementListener = newcomer;
                EntityManager manager = NewPair(Solid, modeB, 1f, handler, new Contacts());
                EntityPhysics.Step(manager, 0, 0f);
                Assert.AreEqual(2, handler.replacement, "B's mode " + modeB + ": the newcomer took B's slot");
                Assert.AreEqual(1, handler.log.Count, "B's mode " + modeB + ": A heard its contact");
                Assert.AreEqual("", string.Join(" | ", newcomer.log.ToArray()), "B's mode " + modeB + ": the newcomer's reports");
                manager.Dispose();
            }
        });
    }

    // A velocity that is not finite, set so or grown so, would carry the position with it; so
    // would a finite one whose step lands past the largest float.
    [Test]
    public void AVelocityThatIsNotFiniteIsStoppedAndTheEntityStays()
    {
        WithoutGravity(() =>
        {
            var cases = new[]
            {
                new { name = "infinite", velocity = new Vector3(float.PositiveInfinity, 0f, 0f), damping = 1f, dt = 1f },
                new { name = "NaN", velocity = new Vector3(0f, float.NaN, 0f), damping = 1f, dt = 1f },
                new { name = "damped past the largest float", velocity = new Vector3(0f, 0f, 3e38f), damping = 10f, dt = 1f },
                new { name = "finite, stepped past the largest float", velocity = new Vector3(3e38f, 0f, 0f), damping = 1f, dt = 2f },
            };
            foreach (var c in cases)
            {
                EntityManager manager = new EntityManager(1, null, 0);
                int e = manager.CreateEntityAt(0, new Vector3(1f, 2f, 3f), true);
                manager.entities[e].physics.velocity = c.velocity;
                manager.entities[e].physics.damping = c.damping;
                EntityPhysics.Step(manager, 0, c.dt);
                Assert.AreEqual(new Vector3(1f, 2f, 3f), manager.entities[e].position, 0f, c.name + ": position");
                Assert.AreEqual(Vector3.zero, manager.entities[e].physics.velocity, 0f, c.name + ": velocity");
                LogCapture.Take(LogType.Error, GameNames.Logs.EntityVelocityStopped, 1);
                manager.Dispose();
            }
        });
    }

    [Test]
    public void AStepAddsGravityDampsAndMoves()
    {
        EntityManager manager = new EntityManager(2, null, 0);
        int falling = manager.CreateEntityAt(0, Vector3.zero, true);
        int still = manager.CreateEntityAt(0, Vector3.zero);
        manager.entities[falling].physics.velocity = new Vector3(2f, 0f, 0f);
        manager.entities[falling].physics.damping = 0.5f;
        EntityPhysics.Step(manager, 1, 2f);
        Assert.AreEqual(new Vector3(1f, -0.0005f, 0f), manager.entities[falling].physics.velocity, 1e-6f,
                        "(velocity + gravity) x damping");
        Assert.AreEqual(new Vector3(2f, -0.001f, 0f), manager.entities[falling].position, 1e-6f, "velocity x dt");
        Assert.AreEqual(Vector3.zero, manager.entities[still].position, 0f, "no physics part, not moved");
        manager.Dispose();
    }

    [Test]
    public void ConcentricZonesStayFinite()
    {
        WithoutGravity(() =>
        {
            Contacts a = new Contacts(), b = new Contacts();
            EntityManager manager = NewPair(Solid, Solid, 0f, a, b);
            manager.SetPosition(2, Vector3.zero);
            EntityPhysics.Step(manager, 0, 0f);
            foreach (int e in new int[] { 2, 3 })
            {
                Vector3 p = manager.entities[e].position;
                Assert.IsFalse(float.IsNaN(p.x) || float.IsNaN(p.y) || float.IsNaN(p.z), "entity " + e + " at " + p);
            }
            Assert.AreEqual(1, a.log.Count, "the contact is reported");
            manager.Dispose();
        });
    }
}
