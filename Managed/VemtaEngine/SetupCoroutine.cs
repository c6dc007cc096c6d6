using System;
using System.Reflection;

namespace VemtaEngine
{
    // Invokes a script method by name for the engine (coroutines and messages started by name).
    internal class SetupCoroutine
    {
        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
            {
                args = new object[1];
                args[0] = variable;
            }
            BindingFlags flags = BindingFlags.InvokeMethod | BindingFlags.Instance | BindingFlags.Public
                | BindingFlags.NonPublic;
            return behaviour.GetType().InvokeMember(name, flags, null, behaviour, args, null, null, null);
        }

        public static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
            {
                args = new object[1];
                args[0] = variable;
            }
            BindingFlags flags = BindingFlags.InvokeMethod | BindingFlags.Static | BindingFlags.Public
                | BindingFlags.NonPublic;
            return klass.InvokeMember(name, flags, null, null, args, null, null, null);
        }
    }
}
