using VemtaEngine;

// How an enemy body hands its attack module the player to attack, or takes it away.
public interface IEnemyAttack
{
    void SetTarget(GameObject target);
    void ClearTarget();
}
