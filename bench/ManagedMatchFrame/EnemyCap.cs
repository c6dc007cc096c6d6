using VemtaEngine;

// Chasers from the pool at the level's spawn points until the match holds its cap, each joining
// the match as a wave's spawn does (the level's own waves count towards the cap).
public static class EnemyCap
{
    const int ChaserKind = 0;
    const float SpawnSpread = 1.5f;

    // spawned: how many earlier calls spawned, which spreads the new ones; returns the new count.
    // At the cap it returns before searching the scene: the search sorts every loaded object, a cost
    // the held frames would otherwise carry.
    public static int Fill(MatchController match, int spawned)
    {
        if (match.liveEnemies >= ScreenHost.ObjectBudget)
            return spawned;
        WaveRunner runner = (WaveRunner)Object.FindObjectOfType(typeof(WaveRunner));
        if (runner == null || runner.spawnPoints == null || runner.spawnPoints.Length == 0)
            return spawned;
        for (int tries = 0; tries < ScreenHost.ObjectBudget && match.liveEnemies < ScreenHost.ObjectBudget; ++tries)
        {
            Transform point = runner.spawnPoints[spawned % runner.spawnPoints.Length].transform;
            float a = spawned * 2.4f;
            Vector3 at = point.position + new Vector3(Mathf.Cos(a), 0f, Mathf.Sin(a)) * SpawnSpread;
            GameObject chaser = ObjectPool.Spawn((PoolableType)ChaserKind, at, Quaternion.identity);
            if (chaser == null)
                return spawned;
            ++spawned;
            EnemyController enemy = chaser.GetComponent<EnemyController>();
            if (enemy != null)
                enemy.Activate();
        }
        return spawned;
    }
}
