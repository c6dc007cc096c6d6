namespace VemtaEngine
{
    // Text fields. A press gives the field keyboard focus and opens the on-screen keyboard with the
    // field's text; every repaint copies the keyboard's text into the field, and the field reports
    // the change when the user is done. The per-field state is the control's TextEditor.
    public partial class GUI
    {
        static readonly GUIContent s_MaskedContent = new GUIContent();

        public static string TextField(Rect position, string text) { return TextField(position, text, -1, SkinStyle(s => s.textField)); }
        public static string TextField(Rect position, string text, int maxLength) { return TextField(position, text, maxLength, SkinStyle(s => s.textField)); }
        public static string TextField(Rect position, string text, GUIStyle style) { return TextField(position, text, -1, style); }

        public static string TextField(Rect position, string text, int maxLength, GUIStyle style)
        {
            return FieldOfText(position, text, maxLength, style, false);
        }

        public static string TextField(Rect position, GUIContent content, int maxLength, GUIStyle style)
        {
            GUIContent temp = GUIContent.Temp(content != null ? content.text : "", content != null ? content.image : null);
            int id = GUIUtility.GetControlID(FocusType.Keyboard, position);
            DoTextField(position, id, temp, false, maxLength, style ?? GUIStyle.none, null, '\0');
            return temp.text;
        }

        public static string TextArea(Rect position, string text) { return TextArea(position, text, -1, SkinStyle(s => s.textArea)); }
        public static string TextArea(Rect position, string text, int maxLength) { return TextArea(position, text, maxLength, SkinStyle(s => s.textArea)); }
        public static string TextArea(Rect position, string text, GUIStyle style) { return TextArea(position, text, -1, style); }

        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style)
        {
            return FieldOfText(position, text, maxLength, style, true);
        }

        static string FieldOfText(Rect position, string text, int maxLength, GUIStyle style, bool multiline)
        {
            GUIContent content = GUIContent.Temp(text ?? "");
            int id = GUIUtility.GetControlID(FocusType.Keyboard, position);
            DoTextField(position, id, content, multiline, maxLength, style ?? GUIStyle.none, null, '\0');
            return content.text;
        }

        public static string PasswordField(Rect position, string password, char maskChar)
        {
            return PasswordField(position, password, maskChar, -1, SkinStyle(s => s.textField));
        }

        public static string PasswordField(Rect position, string password, char maskChar, int maxLength)
        {
            return PasswordField(position, password, maskChar, maxLength, SkinStyle(s => s.textField));
        }

        public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style)
        {
            return PasswordField(position, password, maskChar, -1, style);
        }

        // Returns the password unchanged until the keyboard is done, then what was typed.
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            password = password ?? "";
            EventType type = Event.current.type;
            string shown = type == EventType.Repaint || type == EventType.MouseDown ? new string(maskChar, password.Length) : password;
            GUIContent content = GUIContent.Temp(shown);
            bool wasChanged = changed;
            changed = false;
            int id = GUIUtility.GetControlID(FocusType.Keyboard);
            DoTextField(position, id, content, false, maxLength, style ?? GUIStyle.none, password, maskChar);
            string result = changed ? content.text : password;
            changed = changed || wasChanged;
            return result;
        }

        public static void FocusControl(string name)
        {
            GUIUtility.FocusControl(name);
        }

        public static string GetNameOfFocusedControl()
        {
            return GUIUtility.GetNameOfFocusedControl();
        }

        // The shared core of every text field. secureText is the password of a password field (null
        // otherwise); its keyboard opens in secure mode and the field draws the mask, never the text.
        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                         GUIStyle style, string secureText, char maskChar)
        {
            content.text = CutToLength(content.text ?? "", maxLength);
            GUIUtility.CheckOnGUI();
            TextEditor editor = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), id);
            editor.content.text = content.text;
            editor.SaveBackup();
            editor.fieldRect = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.ClampIndices();

            Event evt = Event.current;
            switch (evt.type)
            {
            case EventType.MouseDown:
                if (!position.Contains(evt.mousePosition))
                    break;
                GUIUtility.hotControl = id;
                if (GUIUtility.keyboardControl != id)
                    GUIUtility.keyboardControl = id;
                // A second press replaces the field's keyboard; the old one is released, not left behind.
                if (editor.keyboardOnScreen != null)
                    editor.keyboardOnScreen.Close();
                editor.keyboardOnScreen = iPhoneKeyboard.Open(secureText ?? content.text, iPhoneKeyboardType.Default, true,
                                                              multiline, secureText != null);
                evt.Use();
                break;
            case EventType.MouseUp:
                // Holding the pointer past the release would keep every control that waits for a
                // free pointer (dragging a window, for one) from taking the next press.
                if (GUIUtility.hotControl == id)
                    GUIUtility.hotControl = 0;
                break;
            case EventType.Repaint:
                iPhoneKeyboard keyboard = editor.keyboardOnScreen;
                if (keyboard != null)
                {
                    content.text = CutToLength(keyboard.text ?? "", maxLength);
                    if (keyboard.done)
                    {
                        editor.keyboardOnScreen = null;
                        keyboard.Close();
                        changed = true;
                    }
                }
                if (secureText != null)
                {
                    s_MaskedContent.text = new string(maskChar, content.text.Length);
                    style.Draw(position, s_MaskedContent, id, false);
                }
                else
                    style.Draw(position, content, id, false);
                break;
            }
        }

        // At most maxLength UTF-16 units (no limit below 0), never ending inside a surrogate pair.
        internal static string CutToLength(string text, int maxLength)
        {
            if (maxLength < 0 || text.Length <= maxLength)
                return text;
            int end = maxLength;
            if (end > 0 && char.IsHighSurrogate(text[end - 1]) && char.IsLowSurrogate(text[end]))
                --end;
            return text.Substring(0, end);
        }
    }
}
