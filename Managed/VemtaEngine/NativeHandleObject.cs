using System;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // Base of the managed stand-ins for engine things that are not engine objects: the first field
    // holds the thing's native address, and a handle whose address is zero stands for a thing that
    // no longer exists. Handles compare by address.
    [StructLayout(LayoutKind.Sequential)]
    public class NativeHandleObject
    {
        internal IntPtr m_Ptr;

        public static bool operator ==(NativeHandleObject x, NativeHandleObject y)
        {
            object ox = x, oy = y;
            if (ox == null && oy == null)
                return true;
            if (oy == null)
                return x.m_Ptr == IntPtr.Zero;
            if (ox == null)
                return y.m_Ptr == IntPtr.Zero;
            return x.m_Ptr == y.m_Ptr;
        }

        public static bool operator !=(NativeHandleObject x, NativeHandleObject y)
        {
            return !(x == y);
        }

        public override bool Equals(object other)
        {
            return this == (other as NativeHandleObject);
        }

        public override int GetHashCode()
        {
            return (int)m_Ptr.ToInt64();
        }

        public static implicit operator bool(NativeHandleObject handle)
        {
            return handle != null;
        }
    }
}
