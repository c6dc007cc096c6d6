// The names the match and its screens find in every level, by GameObject.Find.
static class LevelObjectNames
{
    public static readonly string[] All =
    {
        GameNames.Objects.CentralObject, GameNames.Objects.WaveRunner, GameNames.Objects.GroupCameraObject,
        GameNames.Objects.EffectCamera, GameNames.Objects.AvatarAnchorColour0, GameNames.Objects.AvatarAnchorColour1,
        GameNames.Objects.AvatarAnchorColour2, GameNames.Objects.AvatarAnchorColour3,
        GameNames.Objects.AvatarAnchorSingle, GameNames.Objects.AvatarAnchorTwoFirst,
        GameNames.Objects.AvatarAnchorTwoOther, GameNames.Objects.Lobby, GameNames.Objects.LevelSetup,
        GameNames.Objects.TableObject, GameNames.Objects.LevelStatic, GameNames.Objects.LevelDetail,
    };
}
