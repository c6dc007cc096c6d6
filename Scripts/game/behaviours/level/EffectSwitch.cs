using VemtaEngine;

// Shows two effect objects and switches the particle emission of the second, each reached by
// message from the level's wiring.
public class EffectSwitch : MonoBehaviour
{
    public GameObject shownObject;
    public GameObject emitterObject;

    public void ShowEffect()
    {
        if (shownObject != null)
            shownObject.active = true;
        if (emitterObject != null)
            emitterObject.active = true;
    }

    public void SwitchOff()
    {
        SetEmitting(false);
    }

    public void SwitchOn()
    {
        SetEmitting(true);
    }

    void SetEmitting(bool on)
    {
        if (emitterObject == null)
            return;
        ParticleEmitter emitter = emitterObject.particleEmitter;
        if (emitter != null)
            emitter.emit = on;
    }
}
