using VemtaEngine;
using VemtaTesting;

// The pieces the player tests stand characters on: the central object with its match client and a
// match controller that records what the characters report.
static class PlayerParts
{
    public static MatchClient CentralObject(int players)
    {
        GameObject central = Fixture.Create(GameNames.Objects.CentralObject);
        MatchClient client = central.AddComponent<MatchClient>();
        // Kept from starting, which would build the pools and take the running match instead.
        client.enabled = false;
        client.controller = new TracedMatchController(null, null);
        client.director = Dormant<EnemyDirector>(GameNames.Objects.EnemyDirector);
        for (int i = 0; i < players; i++)
            client.controller.players.Add(Fixture.Create("Player " + i));
        return client;
    }

    // A behaviour on an inactive object: it does not start, and the test sets its fields.
    public static T Dormant<T>(string name) where T : Component
    {
        GameObject holder = Fixture.Create(name);
        holder.active = false;
        return holder.AddComponent<T>();
    }
}
