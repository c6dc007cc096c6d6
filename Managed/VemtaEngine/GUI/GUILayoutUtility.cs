namespace VemtaEngine
{
    // Automatic layout: one layout tree per script instance and per window.
    public partial class GUILayoutUtility
    {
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

        internal static string CurrentEventName
        {
            get { return "an event other than layout"; }
        }
    }
}
