using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace VemtaEngine
{
    // Turns managed call stacks and exceptions into the engine's stack-trace text: one line per
    // frame, "Namespace.Type:Method(ParamTypes)" and, with symbols, " (at path:line)".
    public class StackTraceUtility
    {
        static string projectFolder = "";

        internal static void SetProjectFolder(string folder)
        {
            projectFolder = folder;
        }

        public static string ExtractStackTrace()
        {
            StackTrace trace = new StackTrace(1, true);
            return ExtractFormattedStackTrace(trace);
        }

        static bool IsSystemStacktraceType(object name)
        {
            string text = (string)name;
            return text.StartsWith("VemtaEngine.") || text.StartsWith("VemtaEditor.") || text.StartsWith("System.") ||
                   text.StartsWith("VemtaScript.Lang.") || text.StartsWith("Boo.Lang.") || text.StartsWith("Mono.Runtime.");
        }

        public static string ExtractStringFromException(object exception)
        {
            string message = "";
            string stackTrace = "";
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + "\n" + stackTrace;
        }

        internal static void ExtractStringFromExceptionInternal(object exceptiono, out string message, out string stackTrace)
        {
            if (exceptiono == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
            Exception exception = exceptiono as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an exceptoin that was not of type System.Exception");

            StringBuilder builder = new StringBuilder(exception.StackTrace == null ? 512 : exception.StackTrace.Length * 2);
            message = "";
            string trace = "";
            while (exception != null)
            {
                if (trace.Length == 0)
                    trace = exception.StackTrace;
                else
                    trace = exception.StackTrace + "\n" + trace;

                string header = exception.GetType().Name;
                string text = "";
                if (exception.Message != null)
                    text = exception.Message;
                if (text.Trim().Length != 0)
                    header = header + ": " + text;
                message = header;
                if (exception.InnerException != null)
                    trace = "Rethrow as " + header + "\n" + trace;
                exception = exception.InnerException;
            }
            builder.Append(trace + "\n");
            StackTrace current = new StackTrace(1, true);
            builder.Append(ExtractFormattedStackTrace(current));
            stackTrace = builder.ToString();
        }

        // "Ns.Type:Method(" as ExtractFormattedStackTrace writes it; the runtime writes
        // "at Ns.Type.Method (", with no colon before the parameter list.
        static bool IsFormattedFrame(string line)
        {
            int parameters = line.IndexOf('(');
            return parameters > 0 && !line.StartsWith("at ") && line.LastIndexOf(':', parameters) > 0 &&
                   line.IndexOf(" (", 0, parameters) == -1;
        }

        // A runtime trace line without the "at " that leads it.
        static string WithoutLead(string line)
        {
            return line.StartsWith("at ") ? line.Substring(3) : line;
        }

        // Lines of the runtime's own traces ("  at Ns.Type.Method (Args) [0x00012] in /path/File.cs:42")
        // become "Ns.Type.Method (Args) (at /path/File.cs:42)"; lines without symbols lose their location.
        internal static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return String.Empty;
            string[] lines = oldString.Split('\n');
            StringBuilder builder = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; i++)
                lines[i] = lines[i].Trim();
            for (int i = 0; i < lines.Length; i++)
            {
                string line = lines[i];
                if (line.Length == 0 || line[0] == '\n')
                    continue;
                if (line.StartsWith("in (unmanaged)"))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith("  at VemtaEditor.EditorGUIUtility.RenderGameViewCameras"))
                    break;
                // Lines this class wrote itself ("Ns.Type:Method(Args) (at path:line)", the stack
                // of the caller that follows an exception's own trace) are in their final form.
                bool formatted = IsFormattedFrame(line);
                // Frames of the engine and the class library are not where a script's error is: a
                // run of them keeps only the frame the script called, without its location.
                if (stripEngineInternalInformation && i < lines.Length - 1 && IsSystemStacktraceType(WithoutLead(line)))
                {
                    if (IsSystemStacktraceType(WithoutLead(lines[i + 1])))
                        continue;
                    int cut = line.IndexOf(formatted ? " (at " : " [0x");
                    if (cut != -1)
                        line = line.Substring(0, cut);
                }
                if (formatted)
                {
                    if (projectFolder.Length != 0)
                        line = line.Replace(projectFolder, "");
                    builder.Append(line);
                    builder.Append("\n");
                    continue;
                }
                if (line.IndexOf("(wrapper managed-to-native)") != -1)
                    continue;
                if (line.IndexOf("(wrapper delegate-invoke)") != -1 || line.IndexOf("(wrapper native-to-managed)") != -1)
                    continue;
                if (line.IndexOf("at <0x00000> <unknown method>") != -1)
                    continue;
                if (stripEngineInternalInformation && line.StartsWith("[") && line.EndsWith("]"))
                    continue;
                if (line.StartsWith("at "))
                    line = line.Remove(0, 3);
                int span = line.IndexOf("[0x");
                if (span != -1)
                {
                    int close = line.IndexOf("]", span);
                    if (close != -1)
                        line = line.Remove(span, close - span + 1);
                }
                // No symbols: the runtime names the module's id instead of a file.
                int unknown = line.IndexOf(" in <");
                if (unknown != -1 && line.IndexOf(">:", unknown) != -1)
                    line = line.Substring(0, unknown);
                line = line.Replace("  ", " ").Trim();
                // "Ns.Type.Method (args)" reads "Ns.Type:Method(args)" like the engine's own traces.
                int args = line.IndexOf(" (");
                if (args > 0 && !line.StartsWith("Rethrow as "))
                {
                    int dot = line.LastIndexOf('.', args - 1);
                    // Constructors: "Type..ctor" -> "Type:.ctor".
                    if (dot > 0 && line[dot - 1] == '.')
                        dot--;
                    line = line.Remove(args, 1);
                    if (dot > 0)
                        line = line.Remove(dot, 1).Insert(dot, ":");
                }
                if (projectFolder.Length != 0)
                    line = line.Replace(projectFolder, "");
                line = line.Replace('\\', '/');
                int location = line.LastIndexOf(" in ");
                if (location != -1)
                {
                    line = line.Remove(location, 4);
                    line = line.Insert(location, " (at ");
                    line = line + ")";
                }
                builder.Append(line);
                builder.Append("\n");
            }
            return builder.ToString();
        }

        internal static string ExtractFormattedStackTrace(StackTrace stackTrace)
        {
            StringBuilder builder = new StringBuilder(255);
            for (int i = 0; i < stackTrace.FrameCount; i++)
            {
                StackFrame frame = stackTrace.GetFrame(i);
                MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type type = method.DeclaringType;
                if (type == null)
                    continue;
                string nameSpace = type.Namespace;
                if (nameSpace != null && nameSpace.Length != 0)
                {
                    builder.Append(nameSpace);
                    builder.Append(".");
                }
                builder.Append(type.Name);
                builder.Append(":");
                builder.Append(method.Name);
                builder.Append("(");
                ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; p++)
                {
                    if (p != 0)
                        builder.Append(", ");
                    builder.Append(parameters[p].ParameterType.Name);
                }
                builder.Append(")");
                string file = frame.GetFileName();
                if (file != null && !(type.Name == "Debug" && type.Namespace == "VemtaEngine"))
                {
                    builder.Append(" (at ");
                    if (file.StartsWith(projectFolder))
                        file = file.Substring(projectFolder.Length);
                    builder.Append(file);
                    builder.Append(":");
                    builder.Append(frame.GetFileLineNumber().ToString());
                    builder.Append(")");
                }
                builder.Append("\n");
            }
            return builder.ToString();
        }
    }
}
