using System;
using System.Collections;
using System.Reflection;
using System.Text;
using VemtaEngine;

public static class FormFixtures
{
    static string Latin1(byte[] bytes)
    {
        return Encoding.GetEncoding(28591).GetString(bytes);
    }

    // The body of a form with the fields given as name, value, name, value ... (values as UTF-8).
    public static string Body(string[] namesAndValues)
    {
        WWWPostForm form = new WWWPostForm();
        for (int i = 0; i + 1 < namesAndValues.Length; i += 2)
            form.AddField(namesAndValues[i], namesAndValues[i + 1]);
        return Latin1(form.data);
    }

    // One field "v" whose value is every byte 0 to 255 once, added through a one-byte encoding.
    public static byte[] EveryByteBody()
    {
        char[] every = new char[256];
        for (int i = 0; i < 256; i++)
            every[i] = (char)i;
        WWWPostForm form = new WWWPostForm();
        form.AddField("v", new string(every), Encoding.GetEncoding(28591));
        return form.data;
    }

    // A name outside ASCII travels as UTF-8 even when its value is added in another encoding.
    public static string NonAsciiName()
    {
        WWWPostForm form = new WWWPostForm();
        form.AddField("n\u00e9", "\u00e9", Encoding.GetEncoding(28591));
        return Latin1(form.data);
    }

    public static string Headers()
    {
        Hashtable headers = new WWWPostForm().headers;
        StringBuilder text = new StringBuilder(headers.Count.ToString());
        foreach (DictionaryEntry entry in headers)
            text.Append("|" + entry.Key + "=" + entry.Value);
        return text.ToString();
    }

    public static string Boundary()
    {
        FieldInfo field = typeof(WWWPostForm).GetField("boundary", BindingFlags.NonPublic | BindingFlags.Instance);
        return Encoding.ASCII.GetString((byte[])field.GetValue(new WWWPostForm()));
    }

    // error after each of two Disposes.
    public static string ErrorAfterDispose(string url)
    {
        WWW www = new WWW(url, new WWWPostForm());
        www.Dispose();
        string first = www.error;
        www.Dispose();
        return first + "|" + www.error;
    }
}
