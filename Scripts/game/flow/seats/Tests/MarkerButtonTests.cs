using VemtaEngine;
using VemtaTesting;

// The marker button of a stick-and-button seat: it grows while held, shows the control's marker
// on a press and has it redrawn on the release.
class MarkerButtonTests
{
    const int Press = 0, ReleaseInside = 1, ReleaseOutside = 2, BackOnto = 3, Off = 4, Drag = 5;

    static string LastTween(EntityManager manager, int entity)
    {
        FEntity e = manager.entities[entity];
        if (e.tweenCount == 0)
            return "";
        FTweener.FTween t = manager.tweener.tweens[e.tweens[e.tweenCount - 1].tweenId];
        return e.tweens[e.tweenCount - 1].kind + " ease " + t.easing + " " + t.start.x.ToString("0.00") + "->"
               + t.end.x.ToString("0.00") + " in " + t.duration.ToString("0.00");
    }

    // Each step is one touch event with the pressed state the entity manager hands over, the
    // scale tween it starts (none: "") and whether the marker is wanted afterwards.
    [Test]
    void PressGrowsAndShowsTheMarkerReleaseShrinksAndRedrawsIt()
    {
        ControlTests.WithFrames();
        FrameTable.SetFrame(8, new FFrame(0, 0, 100, 60));
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(8, null, 0);
        StickButtonControl control = new StickButtonControl(null, manager, fixture.controller.backSprites, null,
                                                            new EntityTransform(0f, 0f, 0f, 1f));
        GameObject avatar = Fixture.Create("Marker avatar");
        control.marker = avatar.AddComponent(typeof(AimLine)) as AimLine;
        // What the marker's start-up would prepare; the test ends before it runs.
        control.marker.ownTransform = avatar.transform;
        control.marker.line = avatar.AddComponent(typeof(LineRenderer)) as LineRenderer;
        MarkerButton button = new MarkerButton(control, null, manager, fixture.controller.backSprites);
        Assert.AreEqual(50f, manager.entities[button.entityIndex].touch.hitRadius, 1e-4, "half the face width");
        Assert.IsFalse(manager.entities[button.entityIndex].touch.consumeTouches, "does not swallow");
        button.SetScale(2f);

        var steps = new[] {
            new { name = "drag before any press", touch = Drag, pressed = false, tween = "", shown = false },
            new { name = "press", touch = Press, pressed = true, tween = "2 ease 5 2.00->2.40 in 0.30", shown = true },
            new { name = "drag", touch = Drag, pressed = true, tween = "", shown = true },
            new { name = "slide off", touch = Off, pressed = true, tween = "2 ease 5 2.40->2.00 in 0.30", shown = true },
            new { name = "slide back", touch = BackOnto, pressed = true, tween = "2 ease 5 2.00->2.40 in 0.30", shown = true },
            new { name = "release inside", touch = ReleaseInside, pressed = true, tween = "2 ease 5 2.40->2.00 in 0.30",
                  shown = true },
            new { name = "release of no press", touch = ReleaseOutside, pressed = false, tween = "", shown = true },
        };
        foreach (var s in steps)
        {
            manager.StopTweens(button.entityIndex);
            button.OnTouch(s.touch, s.pressed, 0);
            Assert.AreEqual(s.tween, LastTween(manager, button.entityIndex), s.name + ": tween");
            Assert.AreEqual(s.shown, control.marker.shown, s.name + ": marker wanted");
        }

        // The release redraws the marker from where the character is now, without waiting for the
        // marker's next update.
        avatar.transform.position = new Vector3(3f, 0f, 0f);
        button.OnTouch(ReleaseOutside, true, -1);
        Assert.AreEqual(new Vector3(3f, 1.2f, 0f), control.marker.StartPoint, 1e-4f, "redrawn at once");

        ScreenHost.PixelScale = 2f;
        button.SetScale(0.5f);
        Assert.AreEqual(50f, manager.entities[button.entityIndex].touch.hitRadius, 1e-4, "radius in screen pixels");
        ScreenHost.PixelScale = 1f;
        Object.Destroy(avatar);
        manager.DestroyAll();
        fixture.Done();
    }
}
