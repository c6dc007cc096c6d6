// What a drop request asks for. Plans hold only Rare, Uncommon and Common.
public enum DropKind
{
    Planned = 0,
    PlannedWithoutAssist = 1,
    Rare = 2,
    Uncommon = 3,
    Common = 4,
    Assist = 5,
}
