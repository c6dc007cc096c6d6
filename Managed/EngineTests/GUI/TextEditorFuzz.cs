using System;
using VemtaEngine;

// Drives a text editor from arbitrary bytes: a text of any UTF-16 code units (lone surrogates
// included), any indices, then a run of operations, searches, pointer snaps and edits. Every
// exception escapes to the caller (the fuzz target, or the test that replays seeded inputs), and so
// does a broken invariant.
public static class TextEditorFuzz
{
    public static void Run(byte[] data)
    {
        Reader input = new Reader(data);
        TextEditor editor = new TextEditor();
        int length = input.Byte() % 24;
        char[] text = new char[length];
        for (int i = 0; i < length; i++)
            text[i] = Pick(input.Short());
        editor.content.text = new string(text);
        editor.cursorIndex = input.Short();
        editor.anchorIndex = input.Short();
        editor.multiline = (input.Byte() & 1) != 0;
        editor.passwordMode = (input.Byte() & 1) != 0;
        GUIUtility.systemCopyBuffer = input.Byte() % 2 == 0 ? "" : "\uD83D\uDE00x";
        while (!input.AtEnd)
        {
            int op = input.Byte();
            int argument = input.Short();
            switch (op % 16)
            {
            case 0: editor.FindStartOfNextWord(argument); break;
            case 1: editor.FindEndOfPreviousWord(argument); break;
            case 2: editor.Insert(Pick(argument)); break;
            case 3: editor.ReplaceSelection(argument % 3 == 0 ? null : new string(Pick(argument), argument & 3)); break;
            case 4: editor.SelectWordAtCursor(); break;
            case 5: editor.SelectParagraphAtCursor(); break;
            case 6: editor.MoveSelectionToDropCursor(); break;
            case 7: editor.SetSnapDrag((argument & 1) != 0); editor.SetSnapUnit((TextEditor.SnapUnit)(argument >> 1 & 1)); break;
            case 8: editor.DragSelectTo(new Vector2(argument, argument >> 4)); break;
            case 9: editor.PlaceDropCursorAt(new Vector2(argument, 0)); break;
            case 10: editor.cursorIndex = argument; break;
            case 11:
                string current = editor.content.text ?? "";
                editor.content.text = current.Substring(0, Math.Min(current.Length, argument & 7));
                break;
            case 12: string unused = editor.SelectedText; break;
            case 13: editor.SaveBackup(); break;
            case 14: editor.Undo(); break;
            default: editor.PerformOperation(argument % 48); break;
            }
            CheckInvariants(editor, op);
        }
    }

    // A drop cursor just placed lies inside the text.
    static void CheckInvariants(TextEditor editor, int op)
    {
        if (op % 16 != 9 || editor.content.text == null)
            return;
        int length = editor.content.text.Length;
        if (editor.dropCursor < -1 || editor.dropCursor > length)
            throw new InvalidOperationException("drop cursor " + editor.dropCursor + " outside the text " + length);
    }

    // Mostly letters, spaces and line breaks, with surrogates and other code units mixed in.
    static char Pick(int value)
    {
        const string common = "ab '.\n\r\t\uD83D\uDE00";
        int v = value & 0xFFFF;
        if ((v & 0x300) != 0x300)
            return common[v % common.Length];
        return (char)v;
    }

    sealed class Reader
    {
        readonly byte[] m_Data;
        int m_Position;

        public Reader(byte[] data)
        {
            m_Data = data ?? new byte[0];
        }

        public bool AtEnd { get { return m_Position >= m_Data.Length; } }

        public int Byte()
        {
            return AtEnd ? 0 : m_Data[m_Position++];
        }

        // A signed 16-bit value, so indices run well outside the text on both sides.
        public int Short()
        {
            return (short)(Byte() | Byte() << 8);
        }
    }
}
