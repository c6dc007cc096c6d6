using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace VemtaEngine
{
    // Text fields posted URL-encoded ("a=1&b=x+y") by a WWW.
    public sealed class WWWPostForm
    {
        private List<byte[]> formData;
        private List<string> fieldNames;
        private byte[] boundary;

        public WWWPostForm()
        {
            formData = new List<byte[]>();
            fieldNames = new List<string>();
            // 40 characters from 0-9, A-Z and a-z; every form takes 40 draws of the engine's generator.
            boundary = new byte[40];
            for (int i = 0; i < 40; i++)
            {
                int c = Random.Range(48, 110);
                if (c > 57)
                    c += 7;
                if (c > 90)
                    c += 6;
                boundary[i] = (byte)c;
            }
        }

        public void AddField(string fieldName, string value)
        {
            AddField(fieldName, value, Encoding.UTF8);
        }

        public void AddField(string fieldName, string value, Encoding e)
        {
            fieldNames.Add(fieldName);
            formData.Add(e.GetBytes(value));
        }

        public Hashtable headers
        {
            get
            {
                Hashtable table = new Hashtable();
                table["Content-Type"] = "application/x-www-form-urlencoded";
                return table;
            }
        }

        public byte[] data
        {
            get
            {
                MemoryStream stream = new MemoryStream(1024);
                for (int i = 0; i < formData.Count; i++)
                {
                    byte[] name = WWWTextEscaper.URLEncode(Encoding.UTF8.GetBytes(fieldNames[i]));
                    byte[] value = WWWTextEscaper.URLEncode(formData[i]);
                    if (i > 0)
                        stream.WriteByte((byte)'&');
                    stream.Write(name, 0, name.Length);
                    stream.WriteByte((byte)'=');
                    stream.Write(value, 0, value.Length);
                }
                return stream.ToArray();
            }
        }
    }

    // Percent-encoding of form names and values.
    internal sealed class WWWTextEscaper
    {
        // Table A when a caller asks for it; URL encoding takes table B.
        static byte[] digitTableA = Encoding.ASCII.GetBytes("0123456789abcdef");
        static byte[] digitTableB = Encoding.ASCII.GetBytes("0123456789ABCDEF");
        static byte urlEscapeChar = (byte)'%';
        static byte urlSpace = (byte)'+';
        // '%', '+', '&' and '=' must be escaped for the body to decode unambiguously.
        static byte[] urlForbidden = Encoding.ASCII.GetBytes("@&;:<>=?\"'/\\!#%+");

        public static byte[] URLEncode(byte[] toEncode)
        {
            return Encode(toEncode, urlEscapeChar, urlSpace, urlForbidden, false);
        }

        public static byte[] Encode(byte[] input, byte escapeChar, byte space, byte[] forbidden, bool useTableA)
        {
            MemoryStream stream = new MemoryStream(input.Length * 2);
            foreach (byte b in input)
            {
                if (b == 32)
                {
                    stream.WriteByte(space);
                }
                else if (b < 32 || b > 126 || Array.IndexOf(forbidden, b) >= 0)
                {
                    stream.WriteByte(escapeChar);
                    stream.Write(Byte2Hex(b, useTableA ? digitTableA : digitTableB), 0, 2);
                }
                else
                {
                    stream.WriteByte(b);
                }
            }
            return stream.ToArray();
        }

        public static byte[] Byte2Hex(byte b, byte[] hexChars)
        {
            byte[] result = new byte[2];
            result[0] = hexChars[b >> 4];
            result[1] = hexChars[b & 15];
            return result;
        }
    }
}
