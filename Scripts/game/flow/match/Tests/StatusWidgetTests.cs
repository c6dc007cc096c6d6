using VemtaEngine;
using VemtaTesting;

class StatusWidgetTests
{
    static int Tweens(PanelFixture fixture, PlayerStatusWidget widget)
    {
        return fixture.controller.entities.entities[widget.entityIndex].tweenCount;
    }

    // A release within 0.25 s of the last accepted one does nothing at all; a release grows only
    // a shown widget that is not highlighted, but every accepted release moves the guard.
    [Test]
    void ReleasesAreGuardedAndGrowOnlyAShownWidget()
    {
        var cases = new[] {
            new { name = "shown", shown = true, highlighted = false, sinceLast = 1f, tweens = 1, moved = true },
            new { name = "hidden", shown = false, highlighted = false, sinceLast = 1f, tweens = 0, moved = true },
            new { name = "highlighted", shown = true, highlighted = true, sinceLast = 1f, tweens = 0, moved = true },
            new { name = "too soon", shown = true, highlighted = false, sinceLast = 0.2f, tweens = 0, moved = false },
        };
        foreach (var c in cases)
        {
            PanelFixture fixture = new PanelFixture(1);
            PlayerStatusWidget widget = new PlayerStatusWidget(fixture.controller, (LevelCompleteState)null,
                                                               fixture.Seat(0, 0, 0));
            widget.shown = c.shown;
            widget.highlighted = c.highlighted;
            float last = Time.time - c.sinceLast;
            widget.lastRelease = last;
            widget.OnTouch(EntityManager.TouchReleasedOver, true, 0);
            Assert.AreEqual(c.tweens, Tweens(fixture, widget), c.name + ": tweens");
            Assert.AreEqual(c.moved ? Time.time : last, widget.lastRelease, 1e-6, c.name + ": last release");
            widget.Remove();
            fixture.Done();
        }
    }

    [Test]
    void AHighlightHoldsTheFadesBack()
    {
        PanelFixture fixture = new PanelFixture(1);
        PlayerStatusWidget widget = new PlayerStatusWidget(fixture.controller, (LevelCompleteState)null,
                                                           fixture.Seat(0, 0, 0));
        widget.FadeIn();
        widget.Highlight();
        widget.FadeOut();
        Assert.IsTrue(widget.shown, "still shown");
        Assert.AreEqual(1, Tweens(fixture, widget), "only the fade-in ran");
        int entity = widget.entityIndex;
        widget.Remove();
        Assert.IsTrue(!fixture.controller.entities.entities[entity].active, "entity gone");
        fixture.Done();
    }
}
