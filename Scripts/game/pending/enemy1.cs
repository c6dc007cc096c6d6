using VemtaEngine;

// Declarations another share of the game defines; removed when both land.

public class VisibilityRelay : MonoBehaviour
{
    public EnemyController enemy;

    public void SetEnemy(EnemyController owner) { enemy = owner; }
}

public class TouchDeactivator : MonoBehaviour
{
    public bool hidden;

    public void Hide() { hidden = true; }
    public void Show() { hidden = false; }
}
