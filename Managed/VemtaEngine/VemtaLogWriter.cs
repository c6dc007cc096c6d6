using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace VemtaEngine
{
    // Stands in for the class library's console output, so that what scripts write to the console
    // reaches the engine's console log.
    public class VemtaLogWriter : TextWriter
    {
        public override Encoding Encoding { get { return Encoding.UTF8; } }

        public static void Init()
        {
            Console.SetOut(new VemtaLogWriter());
        }

        public override void Write(char value)
        {
            WriteStringToVemtaLog(value.ToString());
        }

        public override void Write(string value)
        {
            WriteStringToVemtaLog(value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void WriteStringToVemtaLog(string text);
    }
}
