using System.Threading;
using VemtaEngine;

// Holds the frame rate near a target by sleeping the main thread a little longer or shorter each
// frame. A target below 1 means no limit.
public class FrameRateLimiter : MonoBehaviour
{
    public int targetFrameRate = 30;
    public int sleepMilliseconds;

    void Update()
    {
        Thread.Sleep(NextSleep(Time.deltaTime));
    }

    // The sleep for this frame, from the last frame's time in seconds.
    public int NextSleep(float deltaTime)
    {
        if (targetFrameRate < 1)
        {
            sleepMilliseconds = 0;
            return 0;
        }
        sleepMilliseconds += 1.0f / targetFrameRate - deltaTime > 0 ? 1 : -1;
        sleepMilliseconds = Mathf.Clamp(sleepMilliseconds, 0, 1000 / targetFrameRate);
        return sleepMilliseconds;
    }

    public static void Main()
    {
    }
}
