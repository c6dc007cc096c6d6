using VemtaEngine;

// An entity showing a ring of five sprites, each with five satellites, all turning without end;
// the entity spins and pulses, and once a second one satellite goes.
public class SpinningRingBehaviour : IEntityBehaviour
{
    const int RingSprites = 5;
    const int Satellites = 5;
    const float Step = 72f;
    const float DegreesToRadians = (float)(System.Math.PI / 180.0);
    const int PivotRotationTween = 3;
    const int RotationTween = 7;

    EntityManager owner;
    int entityIndex;

    public SpinningRingBehaviour(Vector3 centre, float radius, float spriteScale, FFrame frame, EntityManager manager,
                                 SpriteBatch batch)
    {
        owner = manager;
        entityIndex = manager.CreateEntityAt(0, centre);
        if (entityIndex < 0)
            return;
        manager.AttachBehaviour(entityIndex, this);
        for (int k = 0; k < RingSprites; ++k)
        {
            float a = Step * k;
            Vector3 offset = OnCircle(a) * radius;
            int s = batch.AddSpriteAt(centre + offset, frame);
            if (s < 0)
                continue;
            batch.SetScale(s, spriteScale);
            TurnForever(batch, batch.AddTween(s, PivotRotationTween, 0, Vector3.zero, new Vector3(0f, 0f, 360f), 2f, 0f));
            for (int j = 0; j < Satellites; ++j)
            {
                int c = batch.AddSpriteAt(centre + offset + OnCircle(Step * j) * (radius * 0.2f), frame);
                if (c < 0)
                    continue;
                batch.SetScale(c, 0.75f);
                TurnForever(batch, batch.AddTween(c, RotationTween, 0, new Vector3(0f, 0f, 360f), Vector3.zero, 1f, 0f));
                batch.AttachChild(s, c);
            }
            manager.LinkSprite(entityIndex, s, batch);
            batch.SetVertexColorsDefault(s, new Color(1f, a / 360f, a / 720f, 1f), true);
        }
    }

    static Vector3 OnCircle(float degrees)
    {
        float r = degrees * DegreesToRadians;
        return new Vector3(Mathf.Sin(r), Mathf.Cos(r), 0f);
    }

    // A batch without a tween runner or with a full one gives no id.
    static void TurnForever(SpriteBatch batch, int id)
    {
        if (id >= 0)
            batch.tweener.SetRepeat(id, -1);
    }

    public int GetEntityIndex() { return entityIndex; }
    public void SetEntityIndex(int index) { entityIndex = index; }
    public EntityManager GetOwner() { return owner; }
    public void SetOwner(EntityManager manager) { owner = manager; }
    public void OnAttached() {}

    public void OnUpdate()
    {
        int f = Time.frameCount;
        float turn = f % 360;
        owner.SetRotation(entityIndex, new Vector3(0f, 0f, turn));
        owner.SetScale(entityIndex, 1f + 0.5f * Mathf.Sin(turn * DegreesToRadians));
        if (f % 60 != 0)
            return;
        FVisual visual = owner.entities[entityIndex].visual;
        // An entity whose batch had no room has no sprites to thin out.
        if (!owner.entities[entityIndex].hasVisual || visual.spriteCount == 0)
            return;
        SpriteBatch batch = visual.sprites[0].batch;
        FSprite root = batch.sprites[visual.sprites[0].spriteIndex];
        for (int k = 0; k < root.childCount; ++k)
        {
            int s = root.children[k];
            if (s < 0 || batch.sprites[s].childCount == 0)
                continue;
            int g = batch.sprites[s].children[Random.Range(0, batch.sprites[s].childCount)];
            if (g >= 0)
            {
                batch.RemoveSprite(g);
                return;
            }
        }
    }

    public void DestroySelf() { owner.DestroyEntity(entityIndex); }
    public void OnCollision(FCollision collision, int side) {}
    public void OnTouch(int touchEvent, bool pressed, int touchIndex) {}
}
