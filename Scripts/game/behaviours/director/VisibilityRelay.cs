using VemtaEngine;

// Sits on the object of an enemy's body renderer, which alone hears the renderer's visibility
// messages, and passes them to the enemy or the nest that owns the body.
public class VisibilityRelay : MonoBehaviour
{
    public EnemyController enemy;
    public MinionSpawner spawner;

    public void SetEnemy(EnemyController owner)
    {
        enemy = owner;
    }

    public void SetSpawner(MinionSpawner owner)
    {
        spawner = owner;
    }

    void OnBecameVisible()
    {
        if (enemy != null)
            enemy.OnBodyVisible();
        else if (spawner != null)
            spawner.OnBodyVisible();
    }

    void OnBecameInvisible()
    {
        if (enemy != null)
            enemy.OnBodyHidden();
        else if (spawner != null)
            spawner.OnBodyHidden();
    }
}
