using VemtaEngine;
using VemtaTesting;

// The match the tests of the director, nests, markers, triggers and drops play in: a match on the
// scene root's screen host, and a level hub that does not start, with a dormant enemy director.
public static class EnemyDirectorScene
{
    // A findable hub is on an active central object (behaviours that look it up by name find it);
    // otherwise the central object is inactive and callers hand the hub over themselves.
    public static MatchClient NewClient(bool findable)
    {
        GameObject rootObject = GameObject.Find(GameNames.Objects.Root);
        Assert.IsNotNull(rootObject, "the scene's root object");
        GameRoot root = rootObject.GetComponent<GameRoot>();
        if (root.screenHost == null)
            root.screenHost = new ScreenHost();
        var match = new TracedMatchController(root.screenHost, null);
        root.screenHost.match = match;
        GameObject central = Fixture.Create(GameNames.Objects.CentralObject);
        central.active = findable;
        MatchClient client = central.AddComponent<MatchClient>();
        client.enabled = false;
        client.controller = match;
        GameObject directorObject = Fixture.Create(GameNames.Objects.EnemyDirector);
        directorObject.active = false;
        client.director = directorObject.AddComponent<EnemyDirector>();
        client.director.matchClient = client;
        return client;
    }
}
