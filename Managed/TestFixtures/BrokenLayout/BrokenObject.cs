using System;

namespace VemtaEngine
{
    // An engine object class declared without sequential layout: the runtime puts the reference
    // field first, so the instance ID and the cached pointer move.
    public class Object
    {
        int m_InstanceID;
        IntPtr m_CachedPtr;
        object m_Extra;
    }

    // A coroutine's wait whose seconds are not the first field.
    public class WaitForSeconds
    {
        object m_Extra;
        float m_Seconds;
    }
}
