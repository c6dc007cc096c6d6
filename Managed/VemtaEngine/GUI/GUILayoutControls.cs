using System;

namespace VemtaEngine
{
    // The fixed-position controls placed by the automatic layout: each asks the layout for a
    // rectangle sized for its content and runs the GUI control on it.
    public partial class GUILayout
    {
        // What a slider or scrollbar is measured as when it has no content of its own.
        const string kHorizontalBarSample = "mmmm";
        const string kVerticalBarSample = "\n\n\n\n\n";

        // The current skin's style, or the plain style when no skin is installed.
        static GUIStyle SkinStyle(Func<GUISkin, GUIStyle> pick)
        {
            GUISkin current = GUI.skin;
            GUIStyle style = current != null ? pick(current) : null;
            return style ?? GUIStyle.none;
        }

        // ---- Label and box ----

        public static void Label(string text, params GUILayoutOption[] options) { DoLabel(GUIContent.Temp(text), SkinStyle(s => s.label), options); }
        public static void Label(Texture image, params GUILayoutOption[] options) { DoLabel(GUIContent.Temp(image), SkinStyle(s => s.label), options); }
        public static void Label(GUIContent content, params GUILayoutOption[] options) { DoLabel(content, SkinStyle(s => s.label), options); }
        public static void Label(string text, GUIStyle style, params GUILayoutOption[] options) { DoLabel(GUIContent.Temp(text), style, options); }
        public static void Label(Texture image, GUIStyle style, params GUILayoutOption[] options) { DoLabel(GUIContent.Temp(image), style, options); }
        public static void Label(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { DoLabel(content, style, options); }

        static void DoLabel(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUI.Label(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static void Box(string text, params GUILayoutOption[] options) { DoBox(GUIContent.Temp(text), SkinStyle(s => s.box), options); }
        public static void Box(Texture image, params GUILayoutOption[] options) { DoBox(GUIContent.Temp(image), SkinStyle(s => s.box), options); }
        public static void Box(GUIContent content, params GUILayoutOption[] options) { DoBox(content, SkinStyle(s => s.box), options); }
        public static void Box(string text, GUIStyle style, params GUILayoutOption[] options) { DoBox(GUIContent.Temp(text), style, options); }
        public static void Box(Texture image, GUIStyle style, params GUILayoutOption[] options) { DoBox(GUIContent.Temp(image), style, options); }
        public static void Box(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { DoBox(content, style, options); }

        static void DoBox(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUI.Box(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        // ---- Buttons and toggles ----

        public static bool Button(string text, params GUILayoutOption[] options) { return DoButton(GUIContent.Temp(text), SkinStyle(s => s.button), options); }
        public static bool Button(Texture image, params GUILayoutOption[] options) { return DoButton(GUIContent.Temp(image), SkinStyle(s => s.button), options); }
        public static bool Button(GUIContent content, params GUILayoutOption[] options) { return DoButton(content, SkinStyle(s => s.button), options); }
        public static bool Button(string text, GUIStyle style, params GUILayoutOption[] options) { return DoButton(GUIContent.Temp(text), style, options); }
        public static bool Button(Texture image, GUIStyle style, params GUILayoutOption[] options) { return DoButton(GUIContent.Temp(image), style, options); }
        public static bool Button(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { return DoButton(content, style, options); }

        static bool DoButton(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            return GUI.Button(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static bool RepeatButton(string text, params GUILayoutOption[] options) { return DoRepeatButton(GUIContent.Temp(text), SkinStyle(s => s.button), options); }
        public static bool RepeatButton(Texture image, params GUILayoutOption[] options) { return DoRepeatButton(GUIContent.Temp(image), SkinStyle(s => s.button), options); }
        public static bool RepeatButton(GUIContent content, params GUILayoutOption[] options) { return DoRepeatButton(content, SkinStyle(s => s.button), options); }
        public static bool RepeatButton(string text, GUIStyle style, params GUILayoutOption[] options) { return DoRepeatButton(GUIContent.Temp(text), style, options); }
        public static bool RepeatButton(Texture image, GUIStyle style, params GUILayoutOption[] options) { return DoRepeatButton(GUIContent.Temp(image), style, options); }
        public static bool RepeatButton(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { return DoRepeatButton(content, style, options); }

        static bool DoRepeatButton(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            return GUI.RepeatButton(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static bool Toggle(bool value, string text, params GUILayoutOption[] options) { return DoToggle(value, GUIContent.Temp(text), SkinStyle(s => s.toggle), options); }
        public static bool Toggle(bool value, Texture image, params GUILayoutOption[] options) { return DoToggle(value, GUIContent.Temp(image), SkinStyle(s => s.toggle), options); }
        public static bool Toggle(bool value, GUIContent content, params GUILayoutOption[] options) { return DoToggle(value, content, SkinStyle(s => s.toggle), options); }
        public static bool Toggle(bool value, string text, GUIStyle style, params GUILayoutOption[] options) { return DoToggle(value, GUIContent.Temp(text), style, options); }
        public static bool Toggle(bool value, Texture image, GUIStyle style, params GUILayoutOption[] options) { return DoToggle(value, GUIContent.Temp(image), style, options); }
        public static bool Toggle(bool value, GUIContent content, GUIStyle style, params GUILayoutOption[] options) { return DoToggle(value, content, style, options); }

        static bool DoToggle(bool value, GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            return GUI.Toggle(GUILayoutUtility.GetRect(content, style, options), value, content, style);
        }

        // ---- Toolbar and selection grid ----

        public static int Toolbar(int selected, string[] texts, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.Temp(texts), SkinStyle(s => s.button), options); }
        public static int Toolbar(int selected, Texture[] images, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.Temp(images), SkinStyle(s => s.button), options); }
        public static int Toolbar(int selected, GUIContent[] contents, params GUILayoutOption[] options) { return Toolbar(selected, contents, SkinStyle(s => s.button), options); }
        public static int Toolbar(int selected, string[] texts, GUIStyle style, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.Temp(texts), style, options); }
        public static int Toolbar(int selected, Texture[] images, GUIStyle style, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.Temp(images), style, options); }

        // One row of equal cells, each wide enough for the widest content.
        public static int Toolbar(int selected, GUIContent[] contents, GUIStyle style, params GUILayoutOption[] options)
        {
            int count = contents != null ? contents.Length : 0;
            Rect position = GridRect(contents, count, style, options);
            return GUI.Toolbar(position, selected, contents, style);
        }

        public static int SelectionGrid(int selected, string[] texts, int columns, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.Temp(texts), columns, SkinStyle(s => s.button), options); }
        public static int SelectionGrid(int selected, Texture[] images, int columns, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.Temp(images), columns, SkinStyle(s => s.button), options); }
        public static int SelectionGrid(int selected, GUIContent[] contents, int columns, params GUILayoutOption[] options) { return SelectionGrid(selected, contents, columns, SkinStyle(s => s.button), options); }
        public static int SelectionGrid(int selected, string[] texts, int columns, GUIStyle style, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.Temp(texts), columns, style, options); }
        public static int SelectionGrid(int selected, Texture[] images, int columns, GUIStyle style, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.Temp(images), columns, style, options); }

        // Rows of equal cells, each as big as the biggest content; fewer than one column is one.
        public static int SelectionGrid(int selected, GUIContent[] contents, int columns, GUIStyle style, params GUILayoutOption[] options)
        {
            if (columns < 1)
                columns = 1;
            Rect position = GridRect(contents, columns, style, options);
            return GUI.SelectionGrid(position, selected, contents, columns, style);
        }

        // The rectangle of a button grid with the given number of columns: cells as big as the
        // biggest content, separated by the style's margins.
        static Rect GridRect(GUIContent[] contents, int columns, GUIStyle style, GUILayoutOption[] options)
        {
            GUIStyle measure = style ?? GUIStyle.none;
            int count = contents != null ? contents.Length : 0;
            if (Event.current == null || Event.current.type != EventType.Layout || count == 0)
                return GUILayoutUtility.GetRect(0, 0, measure, options);
            columns = Mathf.Max(1, columns);
            int rows = (count + columns - 1) / columns;
            Vector2 cell = new Vector2(0, 0);
            foreach (GUIContent content in contents)
            {
                Vector2 size = measure.CalcSize(content ?? GUIContent.none);
                cell.x = Mathf.Max(cell.x, size.x);
                cell.y = Mathf.Max(cell.y, size.y);
            }
            if (measure.fixedWidth != 0)
                cell.x = measure.fixedWidth;
            if (measure.fixedHeight != 0)
                cell.y = measure.fixedHeight;
            float spacingX = Mathf.Max(measure.margin.left, measure.margin.right);
            float spacingY = Mathf.Max(measure.margin.top, measure.margin.bottom);
            float width = cell.x * columns + spacingX * (columns - 1);
            float height = cell.y * rows + spacingY * (rows - 1);
            return GUILayoutUtility.GetRect(width, height, measure, options);
        }

        // ---- Sliders and scrollbars ----

        public static float HorizontalSlider(float value, float leftValue, float rightValue, params GUILayoutOption[] options)
        {
            return HorizontalSlider(value, leftValue, rightValue, SkinStyle(s => s.horizontalSlider), SkinStyle(s => s.horizontalSliderThumb), options);
        }

        public static float HorizontalSlider(float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb,
                                             params GUILayoutOption[] options)
        {
            Rect position = GUILayoutUtility.GetRect(GUIContent.Temp(kHorizontalBarSample), slider, options);
            return GUI.HorizontalSlider(position, value, leftValue, rightValue, slider, thumb);
        }

        public static float VerticalSlider(float value, float topValue, float bottomValue, params GUILayoutOption[] options)
        {
            return VerticalSlider(value, topValue, bottomValue, SkinStyle(s => s.verticalSlider), SkinStyle(s => s.verticalSliderThumb), options);
        }

        public static float VerticalSlider(float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb,
                                           params GUILayoutOption[] options)
        {
            Rect position = GUILayoutUtility.GetRect(GUIContent.Temp(kVerticalBarSample), slider, options);
            return GUI.VerticalSlider(position, value, topValue, bottomValue, slider, thumb);
        }

        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, params GUILayoutOption[] options)
        {
            return HorizontalScrollbar(value, size, leftValue, rightValue, SkinStyle(s => s.horizontalScrollbar), options);
        }

        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, GUIStyle style,
                                                params GUILayoutOption[] options)
        {
            Rect position = GUILayoutUtility.GetRect(GUIContent.Temp(kHorizontalBarSample), style, options);
            return GUI.HorizontalScrollbar(position, value, size, leftValue, rightValue, style);
        }

        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, params GUILayoutOption[] options)
        {
            return VerticalScrollbar(value, size, topValue, bottomValue, SkinStyle(s => s.verticalScrollbar), options);
        }

        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, GUIStyle style,
                                              params GUILayoutOption[] options)
        {
            Rect position = GUILayoutUtility.GetRect(GUIContent.Temp(kVerticalBarSample), style, options);
            return GUI.VerticalScrollbar(position, value, size, topValue, bottomValue, style);
        }
    }
}
