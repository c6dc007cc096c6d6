using System;
using System.Collections.Generic;

namespace VemtaEngine
{
    // Attribute questions the engine asks about script classes.
    internal class AttributeHelperEngine
    {
        // The component types the class requires through its own and its bases' attributes, or null.
        // One attribute on a direct MonoBehaviour subclass answers its three slots, nulls included.
        static Type[] GetRequiredComponents(Type klass)
        {
            List<Type> required = null;
            do
            {
                object[] attributes = klass.GetCustomAttributes(typeof(RequiredComponentAttribute), false);
                Type baseClass = klass.BaseType;
                foreach (RequiredComponentAttribute attribute in attributes)
                {
                    if (required == null && attributes.Length == 1 && baseClass == typeof(MonoBehaviour))
                        return new Type[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 };
                    if (required == null)
                        required = new List<Type>();
                    if (attribute.m_Type0 != null)
                        required.Add(attribute.m_Type0);
                    if (attribute.m_Type1 != null)
                        required.Add(attribute.m_Type1);
                    if (attribute.m_Type2 != null)
                        required.Add(attribute.m_Type2);
                }
                klass = baseClass;
            } while (klass != null && klass != typeof(MonoBehaviour));
            return required == null ? null : required.ToArray();
        }

        // Whether the class or one of its bases below MonoBehaviour carries EditModeExecutionAttribute.
        static bool CheckIsEditorScript(Type klass)
        {
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                if (klass.GetCustomAttributes(typeof(EditModeExecutionAttribute), false).Length > 0)
                    return true;
                klass = klass.BaseType;
            }
            return false;
        }
    }
}
