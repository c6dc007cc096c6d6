using System;
using System.IO;
using VemtaEngine;

// Bitmap-font text drawn through a sprite batch: every text is a hidden root sprite with one
// child per visible glyph, laid out on a straight line or along a circle, so that it moves,
// turns, scales, colours and fades through its root.
public class SpriteLayer
{
    public const int GlyphCount = 256;
    const float DegreesToRadians = 0.017453292f;
    const int AlignRight = 1;
    const int AlignCentre = 4;
    const int AlignBottom = 3;
    // The entity kind of a text baked into a static mesh.
    public const int BakedTextKind = 13;

    public TextAsset fontText;
    public StringReader reader;
    public FCharacter[] glyphs;
    public SpriteBatch batch;
    public int textureWidth;
    public int textureHeight;
    public float lineHeight;
    public int baseLine;

    public SpriteLayer(string fontName, int capacity, Component facingSource, int engineLayer, bool rebuildMode)
    {
        glyphs = new FCharacter[GlyphCount];
        string descriptionPath = fontName + GameNames.Fonts.DescriptionSuffix;
        fontText = Resources.Load(descriptionPath) as TextAsset;
        if (fontText == null)
            Debug.LogError(GameNames.Logs.FontMissing + descriptionPath);
        else
            ReadDescription(descriptionPath, fontText.text);
        // Without an atlas size (no description, or one that gives none) frames would map to
        // infinite texture coordinates.
        textureWidth = Math.Max(textureWidth, 1);
        textureHeight = Math.Max(textureHeight, 1);
        batch = new SpriteBatch(fontName + GameNames.Fonts.MaterialSuffix, facingSource, engineLayer, capacity,
                                textureWidth, textureHeight, rebuildMode, true);
    }

    // The common line gives the line height, base line and atlas size; each character line one
    // glyph. Lines that cannot be read, and characters outside the table, are left out.
    void ReadDescription(string path, string text)
    {
        reader = new StringReader(text);
        int lineNumber = 0;
        string line;
        while ((line = reader.ReadLine()) != null)
        {
            ++lineNumber;
            string[] tokens = line.Split(new char[] { ' ', '\t', '\r' }, StringSplitOptions.RemoveEmptyEntries);
            if (tokens.Length == 0)
                continue;
            bool read = true;
            if (tokens[0] == GameNames.Fonts.CommonKeyword)
                read = ReadCommonLine(tokens);
            else if (tokens[0] == GameNames.Fonts.CharacterKeyword)
                read = ReadCharacterLine(tokens);
            if (!read)
                Debug.LogWarning(GameNames.Logs.FontLineSkipped + path + ":" + lineNumber);
        }
    }

    bool ReadCommonLine(string[] tokens)
    {
        int[] values = new int[4];
        if (tokens.Length < 5)
            return false;
        for (int k = 0; k < 4; ++k)
        {
            if (!TryValue(tokens[k + 1], out values[k]))
                return false;
        }
        lineHeight = values[0];
        baseLine = values[1];
        textureWidth = values[2];
        textureHeight = values[3];
        return true;
    }

    bool ReadCharacterLine(string[] tokens)
    {
        int id;
        if (tokens.Length < 2 || !TryValue(tokens[1], out id))
            return false;
        // The table holds codes 1 to 255; a font may describe more, which are left out.
        if (id <= 0 || id >= GlyphCount)
            return true;
        int[] fields = new int[7];
        string[] keys = GlyphKeys;
        for (int t = 1; t < tokens.Length; ++t)
        {
            int equals = tokens[t].IndexOf('=');
            if (equals < 0)
                continue;
            int field = Array.IndexOf(keys, tokens[t].Substring(0, equals));
            if (field >= 0 && !TryValue(tokens[t], out fields[field]))
                return false;
        }
        FCharacter glyph = new FCharacter();
        glyph.x = fields[0];
        glyph.y = fields[1];
        glyph.width = fields[2];
        glyph.height = fields[3];
        glyph.xOffset = fields[4];
        glyph.yOffset = fields[5];
        glyph.xAdvance = fields[6];
        glyphs[id] = glyph;
        return true;
    }

    static readonly string[] GlyphKeys =
    {
        GameNames.Fonts.KeyX, GameNames.Fonts.KeyY, GameNames.Fonts.KeyWidth, GameNames.Fonts.KeyHeight,
        GameNames.Fonts.KeyXOffset, GameNames.Fonts.KeyYOffset, GameNames.Fonts.KeyXAdvance,
    };

    static bool TryValue(string token, out int value)
    {
        int equals = token.IndexOf('=');
        value = 0;
        return equals >= 0 && int.TryParse(token.Substring(equals + 1), System.Globalization.NumberStyles.Integer,
                                           System.Globalization.CultureInfo.InvariantCulture, out value);
    }

    // Codes outside the table have no glyph: they take no sprite and do not move the pen.
    FCharacter Glyph(char c)
    {
        return c < GlyphCount ? glyphs[c] : new FCharacter();
    }

    public int AddText(string text, float x, float y, float z, float scale, int hAlign, int vAlign)
    {
        int root = batch.AddSprite(x, y, z, new FFrame(0, 0, textureWidth, textureHeight));
        if (root < 0)
            return -1;
        SetText(root, text, scale, hAlign, vAlign);
        return root;
    }

    public void SetText(int root, string text, float scale, int hAlign, int vAlign)
    {
        if (root < 0)
            return;
        batch.RemoveChildren(root);
        Vector3 p = batch.sprites[root].position;
        batch.SetVisible(root, false, false);

        float s = batch.unitScale * scale;
        string[] lines = (text ?? string.Empty).Split('\n');
        float total = lines.Length * lineHeight * s;
        float y0 = p.y - lineHeight * 0.5f * s;
        if (vAlign == AlignCentre)
            y0 += total * 0.5f;
        else if (vAlign == AlignBottom)
            y0 += total;

        for (int k = 0; k < lines.Length; ++k)
        {
            string line = lines[k];
            float w = 0f;
            foreach (char c in line)
                w += Glyph(c).xAdvance * s;
            float dx = hAlign == AlignRight ? -w : hAlign == AlignCentre ? -w * 0.5f : 0f;
            Vector3 pen = new Vector3(p.x + dx, y0 - k * lineHeight * s, p.z);
            foreach (char c in line)
            {
                FCharacter g = Glyph(c);
                if (g.width > 0)
                {
                    float gx = pen.x + (g.xOffset + g.width * 0.5f) * s;
                    float gy = pen.y + (lineHeight - g.yOffset - g.height * 0.5f) * s - baseLine * s;
                    int glyph = batch.AddSprite(gx, gy, pen.z, new FFrame(g.x, g.y, g.width, g.height));
                    if (glyph >= 0)
                    {
                        batch.SetScale(glyph, scale);
                        batch.AttachChild(root, glyph, true, true, true, true);
                    }
                }
                pen.x += g.xAdvance * s;
            }
        }
    }

    public int AddArcText(string text, float x, float y, float z, float scale, float radius, float startAngle, int repeat,
                          bool inside, int align)
    {
        int root = batch.AddSprite(x, y, z, new FFrame(0, 0, textureWidth, textureHeight));
        if (root < 0)
            return -1;
        SetArcText(root, text, scale, radius, startAngle, repeat, inside, align);
        return root;
    }

    public void SetArcText(int root, string text, float scale, float radius, float startAngle, int repeat, bool inside,
                           int align)
    {
        if (root < 0)
            return;
        text = text ?? string.Empty;
        batch.RemoveChildren(root);
        Vector3 p = batch.sprites[root].position;
        batch.SetVisible(root, false, false);

        int copies = repeat + 1;
        float s = batch.unitScale * scale;
        float degPerUnit = 360f / (2f * 3.1415927f * radius);
        float w = 0f;
        foreach (char c in text)
            w += Glyph(c).xAdvance * 1.2f * s;
        if (align == 0)
            w = 0f;
        else if (align == 1)
            w = 2f * w;
        float start = inside ? startAngle + degPerUnit * w * 0.5f : startAngle - degPerUnit * w * 0.5f;

        for (int r = 0; r < copies; ++r)
        {
            float a = start + r * 360f / copies;
            foreach (char c in text)
            {
                FCharacter g = Glyph(c);
                float step = degPerUnit * g.xAdvance * 1.2f * s;
                float off = degPerUnit * (g.xOffset + g.width * 0.5f) * s;
                float rad = (lineHeight - g.yOffset - g.height * 0.5f) * s - lineHeight * 0.5f;
                if (inside)
                {
                    step = -step;
                    off = -off;
                }
                float theta = (a + off) * DegreesToRadians;
                if (g.width > 0)
                {
                    int glyph = batch.AddSprite(p.x + Mathf.Sin(theta) * (radius + rad), p.y + Mathf.Cos(theta) * (radius + rad),
                                                p.z, new FFrame(g.x, g.y, g.width, g.height, inside, inside));
                    if (glyph >= 0)
                    {
                        batch.AttachChild(root, glyph, true, true, true, true);
                        batch.SetRotation(glyph, new Vector3(0f, 0f, -(a + step * 0.5f)));
                        batch.SetScale(glyph, scale);
                    }
                }
                a += step;
            }
        }
    }

    public void SetAngle(int root, float angle)
    {
        batch.SetPivotRotation(root, new Vector3(0f, 0f, angle));
        batch.SetRotation(root, new Vector3(0f, 0f, angle));
    }

    public void RotateBy(int root, float delta)
    {
        float current = batch.is2D ? batch.sprites[root].angle : batch.sprites[root].rotation.eulerAngles.z;
        SetAngle(root, current + delta);
    }

    public void SetScale(int root, float s)
    {
        batch.SetOffsetScale(root, s);
        batch.SetScale(root, s);
    }

    public void SetColor(int root, Color c)
    {
        batch.SetVertexColorsDefault(root, c, false);
    }

    public void SetAlpha(int root, float a)
    {
        batch.SetAlpha(root, a);
    }

    public void RemoveText(int root)
    {
        batch.RemoveSprite(root);
    }

    public void Clear()
    {
        batch.RemoveAll();
    }

    public void RebuildMesh()
    {
        batch.RebuildMesh();
    }

    public void Destroy()
    {
        batch.Destroy();
    }

    // Freezes everything the layer shows into one static mesh owned by a new entity at (x, y, z),
    // then empties the layer for new text. -1 (the layer untouched) when the manager is full.
    public int BakeToEntity(EntityManager manager, float x, float y, float z)
    {
        int id = manager.CreateEntityAt(BakedTextKind, new Vector3(x, y, z), false);
        if (id < 0)
            return -1;
        batch.RebuildMesh();
        GameObject copy = batch.CloneMeshObject();
        // The clone would otherwise show the layer's mesh, which the next text rewrites.
        MeshFilter filter = copy.GetComponent<MeshFilter>();
        Mesh shown = filter.mesh;
        Mesh baked = new Mesh();
        baked.vertices = shown.vertices;
        baked.colors = shown.colors;
        baked.uv = shown.uv;
        baked.triangles = shown.triangles;
        filter.mesh = baked;
        manager.AttachGameObject(id, copy, 1f, GameNames.Objects.BakedText);
        VemtaEngine.Object.Destroy(copy);
        Clear();
        return id;
    }

    public void SetUnitScale(float scale)
    {
        batch.unitScale = scale;
    }
}
