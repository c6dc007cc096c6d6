using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // A behaviour's (or window's) list of control IDs, made by the engine around the GUI state's
    // native record. It also keeps the process-wide per-control state objects (slider, scroll-view,
    // text-editor and drag states).
    [StructLayout(LayoutKind.Sequential)]
    internal sealed class IDList
    {
        internal IntPtr m_Ptr;
        internal List<int> focusableControls = new List<int>();

        static readonly Dictionary<int, object> s_StateObjects = new Dictionary<int, object>();

        public IDList(IntPtr nativeRecord)
        {
            m_Ptr = nativeRecord;
        }

        // The object stays until the ID is reused for a different type.
        internal static object GetStateObject(Type type, int controlID)
        {
            object o;
            if (!s_StateObjects.TryGetValue(controlID, out o) || o == null || o.GetType() != type)
            {
                o = Activator.CreateInstance(type);
                s_StateObjects[controlID] = o;
            }
            return o;
        }

        internal static object QueryStateObject(Type type, int controlID)
        {
            object o;
            if (s_StateObjects.TryGetValue(controlID, out o) && type.IsInstanceOfType(o))
                return o;
            return null;
        }
    }
}
