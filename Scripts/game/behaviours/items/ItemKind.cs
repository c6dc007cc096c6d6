// The kinds of item a character carries; the number of values sizes every bag.
public enum ItemKind
{
    // The item ItemUser spends to run the character's item action.
    Special = 0,
    Key = 1,
}

// What using an item does.
public interface IItemAction
{
    void Activate();
}
