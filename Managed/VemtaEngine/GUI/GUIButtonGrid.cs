using System;

namespace VemtaEngine
{
    // Toolbars and selection grids: a grid of buttons of which one is selected.
    public partial class GUI
    {
        public static int Toolbar(Rect position, int selected, string[] texts) { return Toolbar(position, selected, GUIContent.Temp(texts), null); }
        public static int Toolbar(Rect position, int selected, Texture[] images) { return Toolbar(position, selected, GUIContent.Temp(images), null); }
        public static int Toolbar(Rect position, int selected, GUIContent[] contents) { return Toolbar(position, selected, contents, null); }
        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style) { return Toolbar(position, selected, GUIContent.Temp(texts), style); }
        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style) { return Toolbar(position, selected, GUIContent.Temp(images), style); }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            if (style == null)
                style = SkinStyle(s => s.button);
            GUIStyle middle, first, last;
            FindSegmentStyles(style, out first, out middle, out last);
            int count = contents != null ? contents.Length : 0;
            return DoButtonGrid(position, selected, contents, count, style, first, middle, last);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int columns) { return SelectionGrid(position, selected, GUIContent.Temp(texts), columns, null); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int columns) { return SelectionGrid(position, selected, GUIContent.Temp(images), columns, null); }
        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int columns) { return SelectionGrid(position, selected, contents, columns, null); }
        public static int SelectionGrid(Rect position, int selected, string[] texts, int columns, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.Temp(texts), columns, style); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int columns, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.Temp(images), columns, style); }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int columns, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            if (style == null)
                style = SkinStyle(s => s.button);
            return DoButtonGrid(position, selected, contents, columns, style, style, style, style);
        }

        // The segment styles are the skin's styles named after the base style with the suffixes.
        static void FindSegmentStyles(GUIStyle style, out GUIStyle first, out GUIStyle middle, out GUIStyle last)
        {
            GUISkin current = s_Skin;
            string name = style.name;
            middle = (current != null ? current.FindStyle(name + kToolbarMiddleSuffix) : null) ?? style;
            first = (current != null ? current.FindStyle(name + kToolbarFirstSuffix) : null) ?? middle;
            last = (current != null ? current.FindStyle(name + kToolbarLastSuffix) : null) ?? middle;
        }

        static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int columns, GUIStyle style,
                                GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            if (contents == null || contents.Length == 0)
                return selected;
            int id = GUIUtility.GetControlID(s_ButtonGridHash, FocusType.Pointer, position);
            int count = contents.Length;
            if (count == 1)
                first = middle = last = style;
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (Inside(position))
                {
                    Rect[] cells = CalcButtonGridCells(position, count, columns, style, first, middle, last);
                    if (SelectionAt(cells, evt.mousePosition, true) != -1)
                    {
                        GUIUtility.hotControl = id;
                        evt.Use();
                    }
                }
                break;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                    evt.Use();
                break;
            case EventType.MouseUp:
                if (GUIUtility.hotControl == id)
                {
                    GUIUtility.hotControl = 0;
                    evt.Use();
                    Rect[] cells = CalcButtonGridCells(position, count, columns, style, first, middle, last);
                    changed = true;
                    return SelectionAt(cells, evt.mousePosition, true);
                }
                break;
            case EventType.Repaint:
                DrawButtonGrid(position, selected, contents, columns, id, style, first, middle, last);
                break;
            }
            return selected;
        }

        static void DrawButtonGrid(Rect position, int selected, GUIContent[] contents, int columns, int id,
                                   GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            int count = contents.Length;
            GUIClip.Push(position);
            try
            {
                Rect[] cells = CalcButtonGridCells(new Rect(0, 0, position.width, position.height), count, columns, style,
                                                   first, middle, last);
                Event evt = Event.current;
                bool hot = GUIUtility.hotControl == id;
                int pointed = SelectionAt(cells, evt.mousePosition, hot);
                if (Inside(new Rect(0, 0, position.width, position.height)))
                    GUIUtility.mouseUsed = true;
                bool hoverAllowed = (GUIClip.enabled || hot) && (hot || GUIUtility.hotControl == 0);
                for (int i = 0; i < count; i++)
                {
                    if (i == selected)
                        continue;
                    SegmentStyle(i, count, first, middle, last).Draw(cells[i], contents[i], i == pointed && hoverAllowed,
                                                                       hot && enabled, false, false);
                }
                if (selected >= 0 && selected < count)
                    SegmentStyle(selected, count, first, middle, last).Draw(cells[selected], contents[selected],
                                                                            selected == pointed && hoverAllowed,
                                                                            hot || (selected == pointed && GUIUtility.hotControl == 0),
                                                                            true, false);
            }
            finally
            {
                GUIClip.Pop();
            }
        }

        static GUIStyle SegmentStyle(int index, int count, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            if (index == 0)
                return first;
            return index == count - 1 ? last : middle;
        }

        // The cell rectangles of a grid; a column count below 1 is taken as 1.
        internal static Rect[] CalcButtonGridCells(Rect position, int count, int columns, GUIStyle style, GUIStyle first,
                                                   GUIStyle middle, GUIStyle last)
        {
            if (columns < 1)
                columns = 1;
            int rows = count / columns + (count % columns != 0 ? 1 : 0);
            float horizontalSpacing = 0;
            if (columns == 2)
                horizontalSpacing = Math.Max(first.margin.right, last.margin.left);
            else if (columns > 2)
                horizontalSpacing = Math.Max(first.margin.right, middle.margin.left) + Math.Max(middle.margin.right, last.margin.left) +
                                    Math.Max(middle.margin.left, middle.margin.right) * (columns - 3);
            float verticalStep = Math.Max(style.margin.top, style.margin.bottom);
            float cellWidth = (position.width - horizontalSpacing) / columns;
            float cellHeight = (position.height - verticalStep * (rows - 1)) / rows;
            if (style.fixedWidth != 0)
                cellWidth = style.fixedWidth;
            if (style.fixedHeight != 0)
                cellHeight = style.fixedHeight;

            Rect[] cells = new Rect[count];
            float x = position.x, y = position.y;
            GUIStyle current = count == 1 ? style : first;
            int column = 0;
            for (int i = 0; i < count; i++)
            {
                float left = Mathf.Round(x);
                cells[i] = new Rect(left, y, Mathf.Round(x + cellWidth) - left, cellHeight);
                GUIStyle next = i == count - 2 ? last : middle;
                x += cellWidth + Math.Max(current.margin.right, next.margin.left);
                current = next;
                if (++column >= columns)
                {
                    column = 0;
                    x = position.x;
                    y += cellHeight + verticalStep;
                }
            }
            return cells;
        }

        // The cell under the point, else with nearest the closest cell (earlier cells win ties).
        internal static int SelectionAt(Rect[] cells, Vector2 point, bool nearest)
        {
            for (int i = 0; i < cells.Length; i++)
            {
                if (cells[i].Contains(point))
                    return i;
            }
            if (!nearest)
                return -1;
            float best = 10000000;
            int found = -1;
            for (int i = 0; i < cells.Length; i++)
            {
                Rect r = cells[i];
                Vector2 closest = new Vector2(Mathf.Clamp(point.x, r.xMin, r.xMax), Mathf.Clamp(point.y, r.yMin, r.yMax));
                float distance = (point - closest).sqrMagnitude;
                if (distance < best)
                {
                    best = distance;
                    found = i;
                }
            }
            return found;
        }
    }
}
