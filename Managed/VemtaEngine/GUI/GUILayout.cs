namespace VemtaEngine
{
    // Controls placed by the automatic layout.
    public partial class GUILayout
    {
        public static GUILayoutOption Width(float width)
        {
            return new GUILayoutOption(GUILayoutOption.Type.fixedWidth, width);
        }

        public static GUILayoutOption MinWidth(float minWidth)
        {
            return new GUILayoutOption(GUILayoutOption.Type.minWidth, minWidth);
        }

        public static GUILayoutOption Height(float height)
        {
            return new GUILayoutOption(GUILayoutOption.Type.fixedHeight, height);
        }

        public static GUILayoutOption ExpandWidth(bool expand)
        {
            return new GUILayoutOption(GUILayoutOption.Type.stretchWidth, expand ? 1 : 0);
        }

        public static GUILayoutOption ExpandHeight(bool expand)
        {
            return new GUILayoutOption(GUILayoutOption.Type.stretchHeight, expand ? 1 : 0);
        }

        public static void Space(float pixels)
        {
            if (GUILayoutUtility.current.activeGroup.isVertical)
                GUILayoutUtility.GetRect(0, pixels, GUILayoutUtility.spacerStyle, Height(pixels));
            else
                GUILayoutUtility.GetRect(pixels, 0, GUILayoutUtility.spacerStyle, Width(pixels));
        }

        // A space of no size that takes nearly all surplus against controls of weight 1.
        public static void FlexibleSpace()
        {
            GUILayoutOption option = GUILayoutUtility.current.activeGroup.isVertical ? ExpandHeight(true) : ExpandWidth(true);
            option.value = 10000;
            GUILayoutUtility.GetRect(0, 0, GUILayoutUtility.spacerStyle, option);
        }

        public static void BeginHorizontal(params GUILayoutOption[] options)
        {
            GUILayoutGroup group = GUILayoutUtility.BeginLayoutGroup(GUIStyle.none, options, typeof(GUILayoutGroup));
            group.isVertical = false;
        }

        public static void EndHorizontal()
        {
            GUILayoutUtility.EndLayoutGroup();
        }

        public static void BeginVertical(params GUILayoutOption[] options)
        {
            GUILayoutGroup group = GUILayoutUtility.BeginLayoutGroup(GUIStyle.none, options, typeof(GUILayoutGroup));
            group.isVertical = true;
        }

        public static void EndVertical()
        {
            GUILayoutUtility.EndLayoutGroup();
        }
    }
}
