using System.Collections;
using VemtaEngine;

namespace AstarClasses
{
    // The search coroutine: one search at a time, at most maxRequestsPerFrame starts per frame.
    public partial class PathfindingManager
    {
        // The request being searched; a search whose coroutine stopped without finishing (its
        // owner destroyed, or stopped) is taken over once it misses a frame's step.
        public static PathRequest runningSearch;
        static int s_RunningStepFrame;

        public static bool searchRunning
        {
            get { return runningSearch != null; }
        }

        public static IEnumerator StartSearch(PathRequest request, PathRequester requester)
        {
            return Schedule(request, requester != null ? (System.Action<PathRequest>)requester.OnPathComplete : null);
        }

        // The scheduling coroutine of a path seeker's request; the seeker runs it on itself.
        public IEnumerator StartPathRequest(PathRequest request, PathSeeker seeker)
        {
            return Schedule(request, seeker != null ? (System.Action<PathRequest>)seeker.OnPathComplete : null);
        }

        // Frees the search slot at once when the running search is the given one: a request its
        // owner cancels, or whose owner is pooled, never finishes, and waiting a frame for the
        // take-over would hold every other request back.
        public static void ReleaseSearch(PathRequest request)
        {
            if (request != null && runningSearch == request)
                runningSearch = null;
        }

        static IEnumerator Schedule(PathRequest request, System.Action<PathRequest> done)
        {
            if (!request.failed)
            {
                PathfindingManager manager = active;
                while (!TakeTurn(manager))
                    yield return 0;
                runningSearch = request;
                s_RunningStepFrame = Time.frameCount;
                manager.requestFrame = Time.frameCount;
                ++manager.requestsThisFrame;
                manager.debugPath = request;
                request.Prepare();
                request.SearchStep();
                while (!request.foundEnd && !request.failed)
                {
                    yield return 0;
                    s_RunningStepFrame = Time.frameCount;
                    manager.requestsThisFrame = 1;
                    request.SearchStep();
                }
                if (runningSearch == request)
                    runningSearch = null;
            }
            if (done != null)
                done(request);
        }

        static bool TakeTurn(PathfindingManager manager)
        {
            int frame = Time.frameCount;
            if (runningSearch != null && s_RunningStepFrame < frame - 1)
            {
                Debug.LogWarning("Pathfinding: a search stopped before it finished; the next one takes over");
                runningSearch = null;
            }
            if (runningSearch != null)
                return false;
            if (frame != manager.requestFrame)
                manager.requestsThisFrame = 0;
            return manager.requestsThisFrame < manager.maxRequestsPerFrame;
        }
    }
}
