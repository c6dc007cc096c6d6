using System;
using System.Collections.Generic;

namespace VemtaEngine
{
    // Automatic layout: in the layout event every request adds an entry to the current group and gets
    // a dummy rectangle; after the pass the tree is laid out; later events of the frame make the same
    // requests in the same order and get the rectangles the layout computed.
    public partial class GUILayoutUtility
    {
        static readonly Dictionary<int, LayoutCache> instanceCaches = new Dictionary<int, LayoutCache>();
        static readonly Dictionary<int, LayoutCache> windowCaches = new Dictionary<int, LayoutCache>();
        internal static LayoutCache current = new LayoutCache();
        static readonly Rect dummyRect = new Rect(0, 0, 1, 1);
        static GUIStyle s_SpacerStyle;

        // Entries carrying this style are spaces: they take no margins and no spacing.
        internal static GUIStyle spacerStyle
        {
            get
            {
                if (s_SpacerStyle == null)
                    s_SpacerStyle = new GUIStyle();
                if (s_SpacerStyle.stretchWidth)
                    s_SpacerStyle.stretchWidth = false;
                return s_SpacerStyle;
            }
        }

        static EventType CurrentEventType
        {
            get { return Event.current != null ? Event.current.type : EventType.Ignore; }
        }

        // For mismatch messages: the event whose pass asked.
        internal static string CurrentEventName
        {
            get { return Event.current != null ? "event " + Event.current.type : "no event"; }
        }

        static bool IsLayoutOrUsed(EventType type)
        {
            return type == EventType.Layout || type == EventType.Used;
        }

        internal static LayoutCache SelectCache(int id, bool isWindow)
        {
            Dictionary<int, LayoutCache> caches = isWindow ? windowCaches : instanceCaches;
            LayoutCache cache;
            if (!caches.TryGetValue(id, out cache))
            {
                cache = new LayoutCache();
                caches[id] = cache;
            }
            current.CopyFrom(cache);
            return cache;
        }

        internal static void Begin(int instanceID)
        {
            LayoutCache cache = SelectCache(instanceID, false);
            if (CurrentEventType == EventType.Layout)
            {
                StartTree(cache);
            }
            else
            {
                // Every later event of the frame walks the tree from its start.
                cache.activeGroup.RewindChildren();
                cache.areaRoot.RewindChildren();
            }
        }

        // A window's tree: its root group carries the window's ID, style and options.
        internal static void BeginWindow(int windowID, GUIStyle style, GUILayoutOption[] options)
        {
            LayoutCache cache = SelectCache(windowID, true);
            if (CurrentEventType == EventType.Layout)
            {
                GUILayoutGroup root = StartTree(cache);
                root.style = style;
                root.windowID = windowID;
                if (options != null)
                    root.ApplyOptions(options);
            }
            else
            {
                cache.activeGroup.RewindChildren();
                cache.areaRoot.RewindChildren();
            }
        }

        // A layout event replaces the cache's tree with a new one.
        static GUILayoutGroup StartTree(LayoutCache cache)
        {
            GUILayoutGroup root = new GUILayoutGroup();
            cache.activeGroup = current.activeGroup = root;
            cache.groupStack.Clear();
            cache.groupStack.Push(root);
            current.groupStack = cache.groupStack;
            cache.areaRoot = current.areaRoot = new GUILayoutGroup();
            return root;
        }

        internal static void Layout()
        {
            if (CurrentEventType == EventType.Layout)
                LayoutCurrent();
        }

        internal static void LayoutCurrent()
        {
            GUILayoutGroup root = current.activeGroup;
            if (root.windowID == -1)
            {
                root.CalcWidth();
                root.PlaceHorizontal(0, Mathf.Min(Screen.width, root.maxWidth));
                root.CalcHeight();
                root.PlaceVertical(0, Mathf.Min(Screen.height, root.maxHeight));
            }
            else
            {
                LayoutOneGroup(root);
            }
            LayoutAreas(current.areaRoot);
        }

        static void LayoutAreas(GUILayoutGroup areas)
        {
            foreach (GUILayoutEntry area in areas.entries)
                LayoutOneGroup((GUILayoutGroup)area);
            areas.RewindChildren();
        }

        // An area keeps the size it was given before the pass.
        static void LayoutOneGroup(GUILayoutGroup g)
        {
            float minWidth = g.minWidth, maxWidth = g.maxWidth;
            g.CalcWidth();
            g.PlaceHorizontal(g.rect.x, Mathf.Clamp(g.maxWidth, minWidth, maxWidth));
            float minHeight = g.minHeight, maxHeight = g.maxHeight;
            g.CalcHeight();
            g.PlaceVertical(g.rect.y, Mathf.Clamp(g.maxHeight, minHeight, maxHeight));
        }

        internal static GUILayoutGroup CreateGroupOfType(Type type)
        {
            if (type == null || !typeof(GUILayoutGroup).IsAssignableFrom(type))
                throw new ArgumentException("A layout group must be a GUILayoutGroup, not " + (type == null ? "null" : type.Name));
            return (GUILayoutGroup)Activator.CreateInstance(type, true);
        }

        internal static GUILayoutGroup BeginLayoutGroup(GUIStyle style, GUILayoutOption[] options, Type layoutType)
        {
            return OpenGroup(current.activeGroup, style, options, layoutType);
        }

        internal static GUILayoutGroup BeginAreaGroup(GUIStyle style, Type layoutType)
        {
            return OpenGroup(current.areaRoot, style, null, layoutType);
        }

        static GUILayoutGroup OpenGroup(GUILayoutGroup parent, GUIStyle style, GUILayoutOption[] options, Type layoutType)
        {
            GUILayoutGroup group;
            if (IsLayoutOrUsed(CurrentEventType))
            {
                group = CreateGroupOfType(layoutType);
                group.style = style;
                if (options != null)
                    group.ApplyOptions(options);
                parent.Add(group);
            }
            else
            {
                group = parent.GetNext() as GUILayoutGroup;
                if (group == null)
                    throw new ArgumentException("GUILayout: a group was opened where the layout pass recorded a control (" +
                                                CurrentEventName + ")");
                group.RewindChildren();
            }
            current.groupStack.Push(group);
            current.activeGroup = group;
            return group;
        }

        internal static void EndLayoutGroup()
        {
            current.groupStack.Pop();
            current.activeGroup = current.groupStack.Peek();
        }

        public static Rect GetRect(float width, float height, GUIStyle style, params GUILayoutOption[] options)
        {
            return RequestRect(width, width, height, height, style, options);
        }

        // A rectangle big enough for the content drawn with the style.
        public static Rect GetRect(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return RequestRect(content, style, options);
        }

        internal static Rect RequestRect(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            EventType type = CurrentEventType;
            if (type == EventType.Layout)
            {
                content = content ?? GUIContent.none;
                style = style ?? GUIStyle.none;
                if (style.heightDependsOnWidth)
                {
                    current.activeGroup.Add(new GUIWordWrapSizer(style, content, options));
                }
                else
                {
                    Vector2 size = style.CalcSize(content);
                    current.activeGroup.Add(new GUILayoutEntry(size.x, size.x, size.y, size.y, style, options));
                }
                return dummyRect;
            }
            if (type == EventType.Used)
                return dummyRect;
            return current.activeGroup.GetNext().rect;
        }

        internal static Rect RequestRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                                         GUILayoutOption[] options)
        {
            EventType type = CurrentEventType;
            if (type == EventType.Layout)
            {
                current.activeGroup.Add(new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
                return dummyRect;
            }
            if (type == EventType.Used)
                return dummyRect;
            return current.activeGroup.GetNext().rect;
        }
    }
}
