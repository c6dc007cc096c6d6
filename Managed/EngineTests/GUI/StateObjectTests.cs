using VemtaEngine;
using VemtaTesting;

// The per-control state store that sliders, scroll views and text fields keep their state in.
public class StateObjectTests
{
    public class SliderState { public int drags; }
    public class ScrollState {}

    [Test]
    public static void StateObjectsAreCreatedKeptAndReplacedByType()
    {
        const int id = 987654;
        Assert.IsNull(GUIUtility.QueryStateObject(typeof(SliderState), id), "nothing before the first request");
        Assert.IsNull(GUIUtility.QueryStateObject(typeof(SliderState), id), "and querying creates nothing");

        SliderState first = GUIUtility.GetStateObject(typeof(SliderState), id) as SliderState;
        Assert.IsNotNull(first, "the first request returns the object it created");
        first.drags = 3;
        Assert.IsTrue(ReferenceEquals(first, GUIUtility.GetStateObject(typeof(SliderState), id)), "the same object next time");
        Assert.IsTrue(ReferenceEquals(first, GUIUtility.QueryStateObject(typeof(object), id)), "a query by a base type finds it");

        object scroll = GUIUtility.GetStateObject(typeof(ScrollState), id);
        Assert.IsTrue(scroll is ScrollState, "another type under the same ID replaces the object");
        Assert.IsNull(GUIUtility.QueryStateObject(typeof(SliderState), id), "the slider state is gone");
        SliderState again = (SliderState)GUIUtility.GetStateObject(typeof(SliderState), id);
        Assert.AreEqual(0, again.drags, "asking for the old type again starts afresh");
    }
}
