// Names in the game-core test scenes.
public static class GameCoreFixtures
{
    public const string SpriteMaterial = "tests/sprites";
    public const string FixtureFont = "tests/font";
    public const string MissingFont = "tests/no such font";

    // The sprite scenario's scene (Data/Tests/GameSprites).
    public const string ScenarioCamera = "Scenario Camera";
    public const string ScenarioMaterial = "scenario/sprites";
    public const string ScenarioFont = "scenario/font";
}
