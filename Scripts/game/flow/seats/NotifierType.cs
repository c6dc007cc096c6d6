// Kinds of the notification icons on the match's ring. Only Threat competes for ring sectors; the
// other kinds are placed freely.
public enum NotifierType
{
    Threat = 0,
    Pickup = 1,
    Teammate = 2,
    Goal = 3,
    Bonus = 4,
    Alert = 5,
}
