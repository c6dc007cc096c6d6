// Played in the animation fixture level: drives the Rig's Animation component from its Update at
// fixed frames and logs the animated values after each frame's animation update, as
// "AnimProbe <frame> <time> <arm x> <hand rotation y> <power> <lit> <pendulum x> <fixed steps>
// <red of the renderer's material colour>".
using System.Globalization;
using VemtaEngine;

public class AnimationSceneProbe : MonoBehaviour
{
    // Driven by the clips' float curves.
    public float power;
    public bool lit;

    Animation m_Animation;
    Transform m_Arm;
    Transform m_Hand;
    Transform m_Pendulum;
    // Its material slot holds the copy that material curves animate, made on their first frame.
    Renderer m_Renderer;
    int m_FixedSteps;

    static string F(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture);
    }

    void Start()
    {
        m_Animation = GetComponent<Animation>();
        m_Arm = transform.Find("Arm");
        m_Hand = transform.Find("Arm/Hand");
        m_Pendulum = GameObject.Find("Pendulum").transform;
        m_Renderer = GetComponent<Renderer>();
        m_Animation["Wave"].layer = 1;
    }

    void FixedUpdate()
    {
        ++m_FixedSteps;
    }

    void Update()
    {
        switch (Time.frameCount)
        {
        case 1: m_Animation.Play("Swing"); break;
        case 10: m_Animation.CrossFade("Wave"); break;
        case 40: m_Animation.CrossFade("Swing", 0); break;
        case 45: m_Animation.Blend("Wave", 0.3f, 0); break;
        case 50: m_Animation.Stop("Wave"); break;
        case 52: m_Animation.Rewind("Swing"); break;
        case 55:
            m_Animation.Stop();
            m_Animation.Play("Dash");
            m_Animation.Play("Swing", PlayMode.PlayQueued);
            break;
        case 120: m_Animation.Stop(); break;
        }
    }

    void LateUpdate()
    {
        Debug.Log("AnimProbe " + Time.frameCount + " " + F(Time.time) + " " + F(m_Arm.localPosition.x) + " " +
                  F(m_Hand.localRotation.y) + " " + F(power) + " " + (lit ? 1 : 0) + " " +
                  F(m_Pendulum.localPosition.x) + " " + m_FixedSteps + " " + F(m_Renderer.sharedMaterial.GetColor("_Color").r));
    }
}
