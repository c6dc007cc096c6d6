using System.Collections.Generic;
using VemtaEngine;

// One of the four character buttons of an option panel: shows its character normal, selected or
// unavailable, and turns a tap into a choose or drop request to the panel. The panel answers by
// changing the look; the button never changes it on its own.
public class OptionButton : TouchButton
{
    const float SortKey = 100f;
    const int SpriteLayerNumber = 100;
    const float HitRadius = 50f;

    public SpriteBatch batch;
    public OptionPanel panel;
    public int sprite = -1;
    public float lastPress;
    public int slot;
    public bool available = true;
    public bool selected;
    public Vector3 scale = new Vector3(1f, 0f, 0f);

    // The panel's entities and batch are the match's back ones, which the buttons share.
    public OptionButton(object initialiser, MatchPlayers players, OptionPanel panel, int slot)
        : base(initialiser, panel.owner, 1f, EaseLinear, 0f, false)
    {
        batch = panel.batch;
        this.panel = panel;
        this.slot = slot;
        Build();
    }

    public void Build()
    {
        CreateEntity();
        owner.SetSortKey(entityIndex, SortKey);
        owner.SetTouchRadius(entityIndex, HitRadius * ScreenHost.PixelScale, true);
        sprite = owner.AttachSprite(entityIndex, batch, Vector3.zero, FrameTable.GetFrame(CharacterLooks.Normal[slot]));
        batch.SetLayer(sprite, SpriteLayerNumber, true);
        owner.SetScale(entityIndex, 1f);
        EntityTransform at = panel.transform;
        Quaternion q = Quaternion.AngleAxis(at.rotation, new Vector3(0f, 0f, 1f));
        SetPosition(new Vector3(at.x, at.y, at.z) + q * RowOffset(slot));
        SetScale(scale.x);
        SetAngle(at.rotation);
    }

    // Where a button of the panel's row sits, unturned and unscaled; nowhere special for a slot
    // outside the row.
    public static Vector3 RowOffset(int slot)
    {
        switch (slot)
        {
        case 0: return IconRowLayout.button1;
        case 1: return IconRowLayout.button2;
        case 2: return IconRowLayout.button3;
        case 3: return IconRowLayout.button4;
        default: return Vector3.zero;
        }
    }

    void Show(Dictionary<int, int> look)
    {
        batch.RemoveSprite(sprite);
        sprite = owner.AttachSprite(entityIndex, batch, Vector3.zero, FrameTable.GetFrame(look[slot]));
        batch.SetLayer(sprite, SpriteLayerNumber, true);
    }

    public void SetAvailable()
    {
        available = true;
        if (!selected)
            Show(CharacterLooks.Normal);
    }

    public void SetUnavailable()
    {
        available = false;
        if (!selected)
            Show(CharacterLooks.Unavailable);
    }

    public void Select()
    {
        selected = true;
        Show(CharacterLooks.Selected);
    }

    // Back to the normal look even when the character is still unavailable.
    public void Deselect()
    {
        if (!selected)
            return;
        selected = false;
        Show(CharacterLooks.Normal);
    }

    public void ShowUnavailable()
    {
        if (!selected)
            Show(CharacterLooks.Unavailable);
    }

    public void ShowAvailable()
    {
        if (!selected && available)
            Show(CharacterLooks.Normal);
    }

    // The hit circle keeps its radius.
    public void SetScale(float s)
    {
        owner.SetScale(entityIndex, s);
    }

    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        if (touchEvent != 0 || !PassesGuard(lastPress))
            return;
        if (pressed)
        {
            if (available && !selected)
                panel.ForwardChoice(slot);
            else if (selected)
                panel.ForwardChoice2(slot);
        }
        lastPress = Time.time;
    }
}
