using System.Collections.Generic;
using VemtaEngine;

// Stands in for a character's receivers: keeps the damage, pushes and flashes sent to its object,
// with the game time each arrived, and counts its activations.
public class MessageRecorder : MonoBehaviour
{
    public List<int> damage = new List<int>();
    public List<Vector3> pushes = new List<Vector3>();
    public List<Color> flashes = new List<Color>();
    public List<float> flashTimes = new List<float>();
    public int activations;

    public void ChangeHealth(int delta)
    {
        damage.Add(delta);
    }

    public void Activate()
    {
        activations += 1;
    }

    public void Knock(Vector3 push)
    {
        pushes.Add(push);
    }

    public void FlashTowards(Color towards)
    {
        flashes.Add(towards);
        flashTimes.Add(Time.time);
    }
}
