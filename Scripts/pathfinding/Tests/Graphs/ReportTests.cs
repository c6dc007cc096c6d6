using System.Collections;
using System.Net;
using System.Net.Sockets;
using System.Text;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;

public class ReportTests
{
    // Frames pass faster than the loopback round trip; a short sleep per frame gives the request
    // real time within the runner's frame limit.
    static IEnumerator Until(System.Func<bool> done, string what)
    {
        for (int frame = 0; !done(); ++frame)
        {
            if (frame > 1500)
                Assert.Fail("waited too long for " + what);
            System.Threading.Thread.Sleep(2);
            yield return 0;
        }
    }

    [Test]
    public IEnumerator TheReportPostsTwoFieldsAndLogsTheOutcome()
    {
        PathfindingManager manager = GraphTestSupport.NewManager();
        TcpListener listener = new TcpListener(IPAddress.Loopback, 47831);
        listener.Start();
        TcpClient client = null;
        try
        {
            manager.PostFormInBackground("a b&c", "second");
            Assert.AreEqual(0, LogCapture.Count(LogType.Log, "report"), "the call returns before the request ends");
            yield return Until(() => listener.Pending(), "the connection");
            client = listener.AcceptTcpClient();
            NetworkStream stream = client.GetStream();
            StringBuilder received = new StringBuilder();
            System.Func<bool> whole = () =>
            {
                while (client.Available > 0)
                {
                    byte[] buffer = new byte[client.Available];
                    int n = stream.Read(buffer, 0, buffer.Length);
                    received.Append(Encoding.ASCII.GetString(buffer, 0, n));
                }
                string text = received.ToString();
                int end = text.IndexOf("\r\n\r\n");
                return end >= 0 && text.Substring(end + 4).Length >= ContentLength(text);
            };
            yield return Until(whole, "the request");
            string request = received.ToString();
            Assert.IsTrue(request.StartsWith("POST /pathfinding/report "), "a post to the report path: " + request);
            Assert.AreEqual("first=a+b%26c&second=second", request.Substring(request.IndexOf("\r\n\r\n") + 4), "the two fields");
            Assert.AreEqual(0, LogCapture.Count(LogType.Log, "report"), "nothing is logged before the answer");
            byte[] answer = Encoding.ASCII.GetBytes("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            stream.Write(answer, 0, answer.Length);
            yield return Until(() => LogCapture.Count(LogType.Log, "the report was posted") == 1, "the information line");
        }
        finally
        {
            if (client != null)
                client.Close();
            listener.Stop();
        }

        // Nothing listens now: the error line carries the request's own error text.
        manager.PostFormInBackground("x", "y");
        yield return Until(() => LogCapture.Count(LogType.Error, "could not be posted") == 1, "the error line");
        string line = LogCapture.Take(LogType.Error, "could not be posted", 1)[0].message;
        Assert.IsTrue(line.Length > line.IndexOf(": ", line.IndexOf("posted")) + 3, "with the error text: " + line);
    }

    static int ContentLength(string head)
    {
        foreach (string header in head.Split('\n'))
        {
            if (header.ToLowerInvariant().StartsWith("content-length:"))
                return int.Parse(header.Substring(15).Trim());
        }
        return 0;
    }
}
