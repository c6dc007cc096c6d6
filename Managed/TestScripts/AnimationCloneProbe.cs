// Played in the animation fixture level on the Runner: queues Dash, gives the queued copy a mixing
// transform (which rebinds every state), then queues a copy of that copy, so that the second copy
// plays on after the first has ended. Logs "CloneProbe <frame> <arm x> <state count>" each frame.
using System.Globalization;
using VemtaEngine;

public class AnimationCloneProbe : MonoBehaviour
{
    Animation m_Animation;
    Transform m_Arm;

    void Start()
    {
        m_Animation = GetComponent<Animation>();
        m_Arm = transform.Find("Arm");
    }

    void Update()
    {
        switch (Time.frameCount)
        {
        case 1: m_Animation.Play("Dash"); break;
        case 3:
            m_Animation.Play("Dash", PlayMode.PlayQueued);
            m_Animation["Dash"].AddMixingTransform(transform);
            break;
        case 5: m_Animation.Play("Dash - Queued Clone", PlayMode.PlayQueued); break;
        }
    }

    void LateUpdate()
    {
        int states = 0;
        foreach (AnimationState state in m_Animation)
            ++states;
        Debug.Log("CloneProbe " + Time.frameCount + " " +
                  m_Arm.localPosition.x.ToString("R", CultureInfo.InvariantCulture) + " " + states);
    }
}
