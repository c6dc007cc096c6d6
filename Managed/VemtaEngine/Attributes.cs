using System;

namespace VemtaEngine
{
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public sealed class SerializeField : Attribute {}

    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public sealed class HideInInspector : Attribute {}

    [AttributeUsage(AttributeTargets.Class, Inherited = true, AllowMultiple = false)]
    public sealed class SerializePrivateVariables : Attribute {}

    // The components a script class needs on its game object; they are added with the script.
    [AttributeUsage(AttributeTargets.Class, Inherited = true, AllowMultiple = true)]
    public sealed class RequiredComponentAttribute : Attribute
    {
        internal Type m_Type0;
        internal Type m_Type1;
        internal Type m_Type2;

        public RequiredComponentAttribute(Type requiredComponent)
        {
            m_Type0 = requiredComponent;
        }
    }

    // A script class whose behaviours also run while the world is not playing.
    [AttributeUsage(AttributeTargets.Class, Inherited = true, AllowMultiple = false)]
    public sealed class EditModeExecutionAttribute : Attribute {}

    // Where a component appears in the editor's menu; the player does nothing with it.
    [AttributeUsage(AttributeTargets.Class, Inherited = true, AllowMultiple = false)]
    public sealed class ComponentMenuAttribute : Attribute
    {
        internal string m_AddComponentMenu;

        public ComponentMenuAttribute(string menuName)
        {
            m_AddComponentMenu = menuName;
        }
    }

    // An editor menu item; the player does nothing with it.
    [AttributeUsage(AttributeTargets.Method, Inherited = true, AllowMultiple = false)]
    public sealed class MenuCommandAttribute : Attribute
    {
        internal string m_ItemName;

        public MenuCommandAttribute(string itemName)
        {
            m_ItemName = itemName;
        }
    }

    // Marks a script method that other players may call remotely.
    [AttributeUsage(AttributeTargets.Method, Inherited = true, AllowMultiple = false)]
    public sealed class RPC : Attribute {}
}
