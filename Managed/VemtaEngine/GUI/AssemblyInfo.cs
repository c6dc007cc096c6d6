using System.Runtime.CompilerServices;

// The GUI tests check the layout tree and the control-ID state store, which scripts do not see.
[assembly: InternalsVisibleTo("GUITests")]
