// The kinds of the match's notification icons, numbered 0 to 5; the icon table of the match's
// slot allocator gives each number its frame, so the kinds carry no names here.
public enum NotifierType
{
}
