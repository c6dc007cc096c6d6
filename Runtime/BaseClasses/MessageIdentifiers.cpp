/*
 * Defines the engine's messages as static objects whose constructors add them to the shared
 * identifier list during static initialization. Each row ties a name to option bits and to the
 * class of the value it carries; senders and handlers have to agree on that class, because
 * MessageData copies raw bytes in and out without converting. IDs follow from the sorted names, so
 * moving a row leaves them alone, while adding or renaming one can shift the IDs of other
 * messages.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"

// Class IDs of the engine classes that messages carry.
enum
{
    // These class IDs lie below 100000, where the parameter classes that are not engine classes
    // begin, so the two kinds cannot be confused.
    kGameObjectParameterClass = 1,
    kComponentParameterClass = 2,
    kColliderParameterClass = 56,
};

// Names are numbered in byte-wise ascending order when the engine starts; this is the order in
// which they are created.
//                                  name                               options  parameter class               script parameter type
MessageIdentifier kOnTriggerEnter("OnTriggerEnter",                       1, kColliderParameterClass);
MessageIdentifier kOnTriggerExit("OnTriggerExit",                         1, kColliderParameterClass);
MessageIdentifier kOnTriggerStay("OnTriggerStay",                         1, kColliderParameterClass);
MessageIdentifier kOnCollisionEnter("OnCollisionEnter",                   1, kCollisionParameterClass);
MessageIdentifier kOnCollisionExit("OnCollisionExit",                     1, kCollisionParameterClass);
MessageIdentifier kOnCollisionStay("OnCollisionStay",                     1, kCollisionParameterClass);
MessageIdentifier kOnJointBreak("OnJointBreak",                           1, kFloatParameterClass);
// Options 0 lacks the kSendToScripts bit, so this message is not meant for all-messages handlers;
// a class needs a handler registered for it.
MessageIdentifier kOnTransformChanged("OnTransformChanged",               0, kIntParameterClass);
MessageIdentifier kOnParticleCollision("OnParticleCollision",             1, kGameObjectParameterClass);
MessageIdentifier kOnDidModifyMeshValidity("OnDidModifyMeshValidity",     0, kNoParameterClass);
MessageIdentifier kOnDidModifyMeshDelete("OnDidModifyMeshDelete",         0, kNoParameterClass);
MessageIdentifier kOnDidModifyMeshBounds("OnDidModifyMeshBounds",         0, kNoParameterClass);
// A name sorts before longer names that begin with it, so this one gets a lower ID than the
// Bounds, Delete and Validity messages although it is created after them.
MessageIdentifier kOnDidModifyMesh("OnDidModifyMesh",                     0, kNoParameterClass);
MessageIdentifier kOnLayersChanged("OnLayersChanged",                     0, kNoParameterClass);
// The one row with the notification bit (2): GetRegisteredMessages(false) skips it and
// GetRegisteredMessages(true) returns it.
MessageIdentifier kOnDestroyedComponent("OnDestroyedComponent",           2, kNoParameterClass);
MessageIdentifier kOnDidAddComponent("OnDidAddComponent",                 0, kComponentParameterClass);
MessageIdentifier kOnBecameVisible("OnBecameVisible",                     1, kNoParameterClass);
MessageIdentifier kOnBecameInvisible("OnBecameInvisible",                 1, kNoParameterClass);
// 5 is 1 + 4: sent to scripts, but not to disabled script behaviours. Bit 2 is clear, so it still
// counts as an ordinary message.
MessageIdentifier kOnWillRenderObject("OnWillRenderObject",               5, kNoParameterClass);
MessageIdentifier kOnPreCull("OnPreCull",                                 5, kNoParameterClass);
MessageIdentifier kOnPostRender("OnPostRender",                           5, kNoParameterClass);
MessageIdentifier kOnPreRender("OnPreRender",                             5, kNoParameterClass);
MessageIdentifier kOnControllerColliderHit("OnControllerColliderHit",     1, kManagedObjectParameterClass);
// First of this table by name, since F sorts before O and S, whatever its place here.
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider",         0, kNoParameterClass);
MessageIdentifier kShiftLightmapIndex("ShiftLightmapIndex",               1, kIntParameterClass);
// The message carries a plain integer; the last argument names the type that scripts receive for
// it.
MessageIdentifier kOnServerInitialized("OnServerInitialized",             1, kIntParameterClass,           "NetworkPlayer");
MessageIdentifier kOnPlayerConnected("OnPlayerConnected",                 1, kIntParameterClass,           "NetworkPlayer");
MessageIdentifier kOnConnectedToServer("OnConnectedToServer",             1, kNoParameterClass);
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected",           1, kIntParameterClass,           "NetworkPlayer");
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer",   1, kIntParameterClass,           "NetworkDisconnection");
MessageIdentifier kOnFailedToConnect("OnFailedToConnect",                 1, kIntParameterClass,           "NetworkConnectionError");
MessageIdentifier kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer",
                                                                          1, kIntParameterClass,           "NetworkConnectionError");
MessageIdentifier kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer",
                                                                          1, kIntParameterClass,           "NetworkDisconnection");
MessageIdentifier kOnMasterServerEvent("OnMasterServerEvent",             1, kIntParameterClass,           "MasterServerEvent");
MessageIdentifier kOnLevelWasLoaded("OnLevelWasLoaded",                   1, kIntParameterClass);
MessageIdentifier kOnApplicationPause("OnApplicationPause",               1, kBoolParameterClass);
MessageIdentifier kOnApplicationFocus("OnApplicationFocus",               1, kBoolParameterClass);
MessageIdentifier kOnApplicationQuit("OnApplicationQuit",                 1, kNoParameterClass);
MessageIdentifier kOnTerrainChanged("OnTerrainChanged",                   1, kIntParameterClass,           "TerrainChangedFlags");
MessageIdentifier kSetLightmapIndex("SetLightmapIndex",                   1, kIntParameterClass);

// A call from another source file makes the linker take in this object file even from a static
// library, and the constructors above come with it. Without any reference to the file, the whole
// table could be left out.
void LinkEngineMessageIdentifiers()
{
}
