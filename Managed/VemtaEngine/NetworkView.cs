using System;
using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    // Puts a game object on the network: its view ID, the component whose state it synchronises,
    // and remote procedure calls to the scripts of its copies.
    public sealed class NetworkView : Behaviour
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_RPC(NetworkView view, string name, RemoteCallTarget mode, object[] args);

        public void RPC(string name, RemoteCallTarget mode, params object[] args)
        {
            Internal_RPC(this, name, mode, args);
        }

        public extern Component observed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern NetworkSyncMode stateSynchronization
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetViewID(NetworkView view, out NetworkViewID viewID);

        public NetworkViewID viewID
        {
            get
            {
                NetworkViewID id = new NetworkViewID();
                Internal_GetViewID(this, out id);
                return id;
            }
        }

        public extern int group
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public bool isMine { get { return viewID.isMine; } }
    }
}
