using VemtaEngine;

// Value records that several parts of the game core exchange: a collision report, a posted
// event, a mesh triangle and a font glyph. Plain values, copied by value.

// A contact handed to an entity behaviour; side tells which entity of the tested pair receives it.
public struct FCollision
{
    public int other;
    // Contact impulse divided by the receiving entity's mass; 0 for report-only contacts.
    public float magnitude;
    public Vector3 normal;
    public Vector3 point;
}

// One event of the event bus: a key that listeners subscribe to and four arguments.
public struct CEvent
{
    public int key;
    public int sub;
    public float value;
    public Vector3 position;
    public string name;
    // Frame-clock time at which a posted event is delivered.
    public float due;

    public CEvent(int unused)
    {
        key = 0;
        sub = -1;
        value = -1f;
        position = Vector3.zero;
        name = "";
        due = 0f;
    }
}

// The vertex indices of one mesh triangle.
public struct Triangle
{
    public int a;
    public int b;
    public int c;
}

// A glyph of a bitmap font: its source rectangle in the atlas, its placement relative to the pen
// and the pen's advance.
public struct FCharacter
{
    public int x;
    public int y;
    public int width;
    public int height;
    public int xOffset;
    public int yOffset;
    public int xAdvance;
}
