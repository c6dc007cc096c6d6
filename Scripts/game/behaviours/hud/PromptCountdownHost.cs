using VemtaEngine;

// A script behaviour with no logic of its own: the timed prompt adds it to an object of its own
// to run its countdown, so that closing the prompt stops exactly that countdown.
public class PromptCountdownHost : MonoBehaviour
{
}
