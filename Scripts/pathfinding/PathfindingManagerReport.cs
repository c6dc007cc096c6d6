using System.Collections;
using VemtaEngine;

namespace AstarClasses
{
    // Box corners on the horizontal plane, and a report of two strings posted as a web form.
    public partial class PathfindingManager
    {
        // The report goes to a fixed address on this machine; nothing leaves it.
        public const string reportAddress = "http://127.0.0.1:47831/pathfinding/report";
        public const string reportFirstField = "first";
        public const string reportSecondField = "second";

        public static Vector3[] GetBoxCorners(Vector3 c, Vector3 h)
        {
            return new Vector3[]
            {
                c + new Vector3(h.x, 0f, h.z), c + new Vector3(-h.x, 0f, -h.z), c + new Vector3(h.x, 0f, -h.z), c + new Vector3(-h.x, 0f, h.z)
            };
        }

        // Starts the post and returns once the request is under way; the outcome is only logged.
        public void PostFormInBackground(string first, string second)
        {
            StartCoroutine(PostFormRoutine(first, second));
        }

        public IEnumerator PostFormRoutine(string first, string second)
        {
            WWWPostForm form = new WWWPostForm();
            form.AddField(reportFirstField, first ?? "");
            form.AddField(reportSecondField, second ?? "");
            WWW request = new WWW(reportAddress, form);
            yield return request;
            if (request.error != null)
                Debug.LogError("Pathfinding: the report could not be posted: " + request.error);
            else
                Debug.Log("Pathfinding: the report was posted");
            request.Dispose();
        }
    }
}
