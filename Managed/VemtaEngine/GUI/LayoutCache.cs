using System.Collections.Generic;

namespace VemtaEngine
{
    // The layout tree of one script instance or window.
    internal sealed class LayoutCache
    {
        internal GUILayoutGroup activeGroup = new GUILayoutGroup();
        internal Stack<GUILayoutGroup> groupStack = new Stack<GUILayoutGroup>();
        internal GUILayoutGroup areaRoot = new GUILayoutGroup();

        internal LayoutCache()
        {
            groupStack.Push(activeGroup);
        }

        internal void CopyFrom(LayoutCache other)
        {
            activeGroup = other.activeGroup;
            groupStack = other.groupStack;
            areaRoot = other.areaRoot;
        }
    }
}
