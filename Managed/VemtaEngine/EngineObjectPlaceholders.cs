namespace VemtaEngine
{
    // Engine classes whose own members come with their subsystems. Until then they are only the types
    // that the component shortcuts (GameObject.rigidbody, Component.light ...) promise; each subsystem
    // replaces its line here with its class.

    public class Joint : Component {}

    public class HingeJoint : Joint {}
}
