using System.Collections.Generic;
using VemtaEngine;

// The menu's swipeable strip of cards, one of them selected and centred. A finger drags the
// strip; on release it springs back to the selected card or, after a flick, moves the selection
// by one or two cards; a tap on the centred card clicks it. The selection is kept by the screen
// host so that a rebuilt menu opens on the same card. Positions and speeds are in layout units.
public class Carousel : HostedEntityBehaviour
{
    const int EntityKind = 9;
    const int StillFramesBeforeStop = 2;

    public CarouselItem[] items;
    public List<int> touchIds;
    public EntityManager entities;
    // The menu that holds the strip; the base's owner is the entity manager it is attached to.
    public new MenuScreen owner;
    public float dragThreshold;
    public float flingSlow;
    public float flingFast;
    public float spacing;
    public float tweenTime;
    public int tweenEasing;
    public int count;
    public int selected;
    public bool tapCandidate;
    public bool pressedOnItem;
    public bool insideItem;
    public float dragStartX;
    public float velocity;
    public int stillFrames;

    public Carousel(MenuScreen owner, int count)
        : base(owner)
    {
        dragThreshold = 6f;
        flingSlow = 12f;
        flingFast = 130f;
        spacing = 500f;
        tweenTime = 0.15f;
        tweenEasing = 3;
        tapCandidate = true;
        this.owner = owner;
        this.count = count;
        selected = 0;
        items = new CarouselItem[count];
        touchIds = new List<int>(10);
    }

    public void SetItem(int index, CarouselItem item)
    {
        items[index] = item;
        if (item != null)
            item.MoveBy(spacing * index);
    }

    public void MakeVisual()
    {
        entities = owner.entities;
        int entity = entities.CreateEntity(EntityKind);
        if (entity >= 0)
            entities.AttachBehaviour(entity, this);
        Select(owner.host.menuSelection);
    }

    public void DestroyVisual()
    {
        for (int i = 0; i < count; ++i)
        {
            if (items[i] != null)
                items[i].DestroyVisual();
            items[i] = null;
        }
        if (entityIndex >= 0 && entities != null)
            entities.DestroyEntity(entityIndex);
        entityIndex = -1;
    }

    public void MoveAll(float dx)
    {
        for (int i = 0; i < count; ++i)
        {
            if (items[i] != null)
                items[i].MoveBy(dx);
        }
    }

    public float CurrentX()
    {
        return items[0] != null ? items[0].GetX() : 0f;
    }

    public int IndexAt(float x)
    {
        return Mathf.Clamp(Mathf.RoundToInt(-x / spacing), 0, count - 1);
    }

    public void SnapToNearest()
    {
        selected = IndexAt(CurrentX());
        owner.host.menuSelection = selected;
        PlaySelectionSound();
    }

    public void Select(int index)
    {
        selected = Mathf.Clamp(index, 0, count - 1);
        owner.host.menuSelection = selected;
        PlaySelectionSound();
    }

    static void PlaySelectionSound()
    {
        SoundChannels.PlayPooled(Resources.Load(GameNames.Sounds.Selection) as AudioClip);
    }

    public override void OnUpdate()
    {
        if (TouchInput.touchCount <= 0)
        {
            // A finger that vanished without ending is forgotten, so the next press starts afresh.
            ForgetTouch();
            velocity += (-spacing * selected - CurrentX()) * 0.1f;
            MoveAll(velocity);
        }
        else
        {
            FollowTouch(TouchInput.touches[0]);
        }
        velocity *= 0.5f;
    }

    void FollowTouch(FTouch touch)
    {
        switch (touch.phase)
        {
        case TouchInput.PhaseBegan:
            velocity = 0f;
            stillFrames = 0;
            MoveAll(0f);
            touchIds.Clear();
            touchIds.Add(touch.fingerId);
            dragStartX = CurrentX();
            tapCandidate = true;
            insideItem = false;
            pressedOnItem = IsOnSelected();
            if (pressedOnItem)
                SelectedItem().OnItemEvent(0, true, touch.fingerId);
            break;
        case TouchInput.PhaseMoved:
            Drag(touch);
            break;
        case TouchInput.PhaseEnded:
        case TouchInput.PhaseCancelled:
            Release(touch);
            break;
        case TouchInput.PhaseStationary:
            ++stillFrames;
            if (stillFrames > StillFramesBeforeStop)
            {
                velocity = 0f;
                stillFrames = 0;
            }
            break;
        }
    }

    // The finger moves in screen pixels; the strip in layout units.
    void Drag(FTouch touch)
    {
        stillFrames = 0;
        float dx = touch.deltaPosition.x * ScreenHost.LayoutScale;
        MoveAll(dx);
        if (Mathf.Abs(CurrentX() - dragStartX) > dragThreshold)
            tapCandidate = false;
        velocity += dx;
        if (!pressedOnItem)
            return;
        bool inside = IsOnSelected();
        if (insideItem && !inside)
        {
            insideItem = false;
            SelectedItem().OnItemEvent(4, true, touch.fingerId);
        }
        else if (!insideItem && inside)
        {
            insideItem = true;
            SelectedItem().OnItemEvent(3, true, touch.fingerId);
        }
    }

    void Release(FTouch touch)
    {
        if (pressedOnItem && tapCandidate)
            SelectedItem().OnItemEvent(1, true, touch.fingerId);
        else if (velocity > flingFast)
            Select(selected - 2);
        else if (velocity > flingSlow)
            Select(selected - 1);
        else if (velocity >= -flingSlow)
            SnapToNearest();
        else if (velocity >= -flingFast)
            Select(selected + 1);
        else
            Select(selected + 2);
        touchIds.Remove(touch.fingerId);
        tapCandidate = true;
        pressedOnItem = false;
    }

    void ForgetTouch()
    {
        touchIds.Clear();
        tapCandidate = true;
        pressedOnItem = false;
        insideItem = false;
    }

    CarouselItem SelectedItem()
    {
        return items[selected];
    }

    // The selected card's picture size, in layout units, centred on the screen's centre.
    bool IsOnSelected()
    {
        CarouselItem item = SelectedItem();
        if (item == null)
            return false;
        Vector2 size = item.GetSize() * ScreenHost.PixelScale;
        Rect box = new Rect((int)(Screen.width * 0.5f), (int)(Screen.height * 0.5f), size.x, size.y);
        return TouchInput.IsInCenteredRect(0, box);
    }
}
