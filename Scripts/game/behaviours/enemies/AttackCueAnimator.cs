using VemtaEngine;

// Shows the wind-up of a blast or a shot: the attack modules cue their routines on the enemy's own
// object before the blow lands, and the enemy plays its attack animation (type 18 its special)
// and flashes its glow, so that players see it coming.
public class AttackCueAnimator : MonoBehaviour
{
    EnemyController enemy;

    void Awake()
    {
        enemy = GetComponent<EnemyController>();
    }

    public void OnAttackCue()
    {
        WindUp();
    }

    public void OnFireCue()
    {
        WindUp();
    }

    void WindUp()
    {
        if (enemy != null)
            enemy.PlayAttack();
    }
}
