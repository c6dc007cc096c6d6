namespace VemtaEngine
{
    public partial class GUIUtility
    {
        // Without a platform clipboard the buffer lives in this process only.
        static string s_CopyBuffer = "";

        public static string systemCopyBuffer
        {
            get
            {
                string platform = null;
                GetPlatformCopyBuffer(ref platform);
                return platform ?? s_CopyBuffer;
            }
            set
            {
                s_CopyBuffer = value ?? "";
                SetPlatformCopyBuffer(s_CopyBuffer);
            }
        }

        public static object GetStateObject(System.Type t, int controlID)
        {
            return IDList.GetStateObject(t, controlID);
        }

        public static object QueryStateObject(System.Type t, int controlID)
        {
            return IDList.QueryStateObject(t, controlID);
        }

        // Implemented by the native half when the platform has a clipboard.
        static partial void GetPlatformCopyBuffer(ref string text);
        static partial void SetPlatformCopyBuffer(string text);
    }
}
