/*
 * Turns readable clip files into the serialized field text of animation clips. LoadGameClips
 * parses each file and hands it to a ClipFile, which resolves the names, reads the wrap mode and
 * then the curves, and joins the curve text into the clip's fields. The wrap mode has to come
 * before the curves, since it decides the slopes at a curve's ends. An error comes back as a false
 * return with its place in the error string, and the first one ends the whole load.
 */
#include "Tools/GameContent/GameClips.h"

#include "Runtime/Utilities/File.h"
#include "Tools/GameContent/JsonText.h"
#include "Tools/SerializedFileWriter/JsonValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace
{
// A curve beyond its end keys holds the end value: the playing state wraps the time itself.
const int kClampCurveEnds = 2;
// Only written into the clip: key times stay in seconds and are not snapped to this rate.
const int kSampleRate = 60;
// In seconds; ReadKeys refuses a key beyond it, and exactly 60 still passes.
const double kLongestClip = 60.0;

struct WrapName
{
    const char* name;
    int mode;
};
// The numbers go into m_WrapMode as they are, and Slope compares against Loop's 2, so the two must
// change together.
const WrapName kWraps[] = {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}};

// Nine significant digits are enough to restore a float exactly. Negative zero compares equal to
// 0.0 and is replaced, so it prints as "0" and not "-0".
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value == 0.0 ? 0.0 : value);
    return text;
}

struct Key
{
    double time = 0;
    std::vector<double> value;  // 3 components, or 4 for a rotation
};

// Reads one parsed file. It keeps a reference to the names table, which must outlive it;
// LoadGameClips uses it as a temporary within one statement.
class ClipFile
{
public:
    ClipFile(const std::string& file, const NamesTable& names) : m_File(file), m_Names(names) {}

    // Fills clip step by step, so after a false return it may be half filled and must not be used;
    // LoadGameClips drops it then.
    bool Read(const JsonValue& document, GameClipSource& clip, std::string& error)
    {
        if (document.GetKind() != JsonValue::kObject)
            return Fail(document, "a clip file is an object with its \"clip\", \"name\" and \"curves\"", error);
        const JsonValue* member = document.Find("clip");
        const JsonValue* name = document.Find("name");
        const JsonValue* curves = document.Find("curves");
        if (member == nullptr || member->GetKind() != JsonValue::kString || name == nullptr ||
            name->GetKind() != JsonValue::kString || curves == nullptr || curves->GetKind() != JsonValue::kArray ||
            curves->GetElements().empty())
            return Fail(document, "a clip file gives its \"clip\" (a Clips member), its \"name\" (an Animations "
                                  "member) and a list of \"curves\"", error);
        clip.file = m_File;
        clip.member = member->GetString();
        if (!ResolveName(m_Names, "Clips", clip.member, true, Where(*member), clip.resourceName, error) ||
            !ResolveName(m_Names, "Animations", name->GetString(), false, Where(*name), clip.clipName, error))
            return false;
        if (!ReadWrap(document, clip.wrapMode, error))
            return false;
        // Curves are sorted by property into three lists as they are read, because the serialized
        // clip keeps rotations, positions and scales apart. The seen set spans the whole file, so
        // a repeat is caught across entries too.
        std::string rotations, positions, scales;
        std::set<std::string> seen;
        for (const JsonValue& curve : curves->GetElements())
            if (!ReadCurve(curve, clip, seen, rotations, positions, scales, error))
                return false;
        // Members without the enclosing braces, for the caller to place in an object. Names pass
        // through JsonQuote; the curve lists are already JSON text and are inserted as they are.
        clip.fields = "\"m_Name\": " + JsonQuote(clip.clipName) + ", \"m_Compressed\": 0, \"m_RotationCurves\": [" +
                      rotations + "], \"m_PositionCurves\": [" + positions + "], \"m_ScaleCurves\": [" + scales +
                      "], \"m_FloatCurves\": [], \"m_SampleRate\": " + std::to_string(kSampleRate) +
                      ", \"m_WrapMode\": " + std::to_string(clip.wrapMode) + ", \"m_Events\": []";
        return true;
    }

private:
    std::string Where(const JsonValue& value) const { return m_File + " line " + std::to_string(value.GetLine()); }

    bool Fail(const JsonValue& at, const std::string& what, std::string& error) const
    {
        error = Where(at) + ": " + what;
        return false;
    }

    bool ReadWrap(const JsonValue& document, int& mode, std::string& error) const
    {
        const JsonValue* wrap = document.Find("wrap");
        // Without "wrap" the mode keeps the 0 that GameClipSource starts with, which is Default.
        if (wrap == nullptr)
            return true;
        for (const WrapName& known : kWraps)
            if (wrap->GetKind() == JsonValue::kString && wrap->GetString() == known.name)
            {
                mode = known.mode;
                return true;
            }
        return Fail(*wrap, "\"wrap\" is Default, Once, Loop, PingPong or ClampForever", error);
    }

    // Refuses paths that contain an empty child name: "Body/Arm" passes, while "/Body", "Body/"
    // and "Body//Arm" do not. The empty path is the playing object itself. Whether the children
    // exist is not checked here.
    static bool ValidPath(const std::string& path)
    {
        if (path.empty())
            return true;
        if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
            return false;
        return true;
    }

    bool ReadCurve(const JsonValue& curve, GameClipSource& clip, std::set<std::string>& seen, std::string& rotations,
                   std::string& positions, std::string& scales, std::string& error) const
    {
        // Find is asked only of an object; any other kind gives a null path and so the same
        // message as a missing one.
        const JsonValue* path = curve.GetKind() == JsonValue::kObject ? curve.Find("path") : nullptr;
        if (path == nullptr || path->GetKind() != JsonValue::kString || !ValidPath(path->GetString()))
            return Fail(curve, "a curve gives the \"path\" of the object it moves (\"\" or child names joined by "
                               "'/') and its \"rotation\", \"position\" or \"scale\" keys", error);
        // One entry may carry several properties for its path, but an entry with none is refused
        // as it would animate nothing.
        bool any = false;
        for (const char* property : {"rotation", "position", "scale"})
        {
            const JsonValue* keys = curve.Find(property);
            if (keys == nullptr)
                continue;
            any = true;
            // Property names hold no space, so the joined text is unique for a property and path
            // pair.
            if (!seen.insert(std::string(property) + " " + path->GetString()).second)
                return Fail(*keys, std::string("a second ") + property + " curve for \"" + path->GetString() + "\"",
                            error);
            std::vector<Key> read;
            if (!ReadKeys(*keys, std::string(property) == "rotation", read, error))
                return false;
            // back() is valid because ReadKeys refuses an empty list. The clip lasts as long as
            // its longest curve: curves ending at 0.6 and 1.5 give 1.5.
            clip.length = std::max(clip.length, float(read.back().time));
            // The first letter is enough to tell the three properties apart; a new property
            // starting with r or p, or a fourth of any name, needs a different choice here.
            std::string& list = property[0] == 'r' ? rotations : property[0] == 'p' ? positions : scales;
            list += (list.empty() ? "" : ", ") + CurveText(path->GetString(), read, clip.wrapMode);
        }
        if (!any)
            return Fail(curve, "a curve has \"rotation\", \"position\" or \"scale\" keys", error);
        return true;
    }

    bool ReadKeys(const JsonValue& list, bool rotation, std::vector<Key>& keys, std::string& error) const
    {
        if (list.GetKind() != JsonValue::kArray || list.GetElements().empty())
            return Fail(list, "keys are a list of [time, x, y, z]", error);
        for (const JsonValue& entry : list.GetElements())
        {
            const bool shaped = entry.GetKind() == JsonValue::kArray && entry.GetElements().size() == 4;
            double numbers[4] = {0, 0, 0, 0};
            for (size_t i = 0; shaped && i < 4; ++i)
            {
                const JsonValue& number = entry.GetElements()[i];
                // A value that is not a number becomes NaN, so the finite test below refuses it
                // together with infinities.
                numbers[i] = number.GetKind() == JsonValue::kNumber ? number.GetDouble() : NAN;
            }
            if (!shaped || !std::isfinite(numbers[0]) || !std::isfinite(numbers[1]) || !std::isfinite(numbers[2]) ||
                !std::isfinite(numbers[3]))
                return Fail(entry, "a key is [time, x, y, z], four finite numbers", error);
            // Times must rise strictly: two keys at one time would leave no span to divide by in
            // Slope. The first key may be later than 0.
            if (numbers[0] < 0 || numbers[0] > kLongestClip || (!keys.empty() && numbers[0] <= keys.back().time))
                return Fail(entry, "key times rise from 0 and stay within " + Number(kLongestClip) + " seconds", error);
            Key key;
            key.time = numbers[0];
            if (rotation)
            {
                key.value.resize(4);
                QuaternionFromEuler(numbers[1], numbers[2], numbers[3], key.value.data());
                // Neighbouring keys on the same side of the quaternion sphere turn the short way.
                if (!keys.empty())
                {
                    double dot = 0;
                    for (int i = 0; i < 4; ++i)
                        dot += key.value[size_t(i)] * keys.back().value[size_t(i)];
                    // q and -q are the same rotation, so flipping the sign changes only the path
                    // between keys. From z 0 to z 350 degrees the second key is (0, 0, 0.087,
                    // -0.996) with a negative dot; negated, it turns 10 degrees back. A turn of
                    // more than 180 degrees therefore needs keys in between.
                    if (dot < 0)
                        for (double& component : key.value)
                            component = -component;
                }
            }
            else
                key.value = {numbers[1], numbers[2], numbers[3]};
            keys.push_back(key);
        }
        return true;
    }

    // The slope through a key from its neighbours; a clip's ends are flat unless it loops back
    // onto the pose it starts with, where the ends take the slope across the join.
    static std::vector<double> Slope(const std::vector<Key>& keys, size_t i, int wrapMode)
    {
        const size_t n = keys.size();
        std::vector<double> slope(keys[i].value.size(), 0.0);
        size_t before = i, after = i;
        double span = 0;
        if (i > 0 && i + 1 < n)
        {
            // For x values 0, 2, 6 at times 0, 1, 2 the middle key gets (6 - 0) / (2 - 0) = 3,
            // whatever its own value.
            before = i - 1;
            after = i + 1;
            span = keys[after].time - keys[before].time;
        }
        else if (n >= 3 && wrapMode == 2 && keys.front().value == keys.back().value)
        {
            // The first and last key are one pose, so the neighbours are the last but one and the
            // second. With x values 0, 2, -1, 0 at times 0, 1, 3, 4 the span is (4 - 3) + (1 - 0)
            // = 2 and both ends get (2 - -1) / 2 = 1.5. The values are compared exactly, so a
            // nearly closed loop keeps flat ends.
            before = n - 2;
            after = 1;
            span = (keys[n - 1].time - keys[n - 2].time) + (keys[1].time - keys[0].time);
        }
        // The span is still 0 for a flat end or a single key, and the slope stays zero without a
        // division.
        if (span <= 0)
            return slope;
        for (size_t c = 0; c < slope.size(); ++c)
            slope[c] = (keys[after].value[c] - keys[before].value[c]) / span;
        return slope;
    }

    // Serves values and slopes alike; the component count decides whether a w is written, so a
    // rotation's slope is also a four-component value.
    static std::string ValueText(const std::vector<double>& value)
    {
        std::string text = "{\"x\": " + Number(value[0]) + ", \"y\": " + Number(value[1]) + ", \"z\": " +
                           Number(value[2]);
        if (value.size() == 4)
            text += ", \"w\": " + Number(value[3]);
        return text + "}";
    }

    static std::string CurveText(const std::string& path, const std::vector<Key>& keys, int wrapMode)
    {
        std::string text = "{\"path\": " + JsonQuote(path) + ", \"curve\": {\"m_Curve\": [";
        for (size_t i = 0; i < keys.size(); ++i)
        {
            // The same slope goes in and out of a key, so the curve has no corner there. Rotation
            // slopes are taken per quaternion component, which relies on the signs ReadKeys has
            // aligned.
            const std::string slope = ValueText(Slope(keys, i, wrapMode));
            text += std::string(i ? ", " : "") + "{\"time\": " + Number(keys[i].time) + ", \"value\": " +
                    ValueText(keys[i].value) + ", \"inSlope\": " + slope + ", \"outSlope\": " + slope + "}";
        }
        return text + "], \"m_PreInfinity\": " + std::to_string(kClampCurveEnds) +
               ", \"m_PostInfinity\": " + std::to_string(kClampCurveEnds) + "}}";
    }

    std::string m_File;
    const NamesTable& m_Names;
};
} // namespace

void QuaternionFromEuler(double x, double y, double z, double out[4])
{
    // Degrees to half the angle in radians, as a quaternion is built from half angles: pi / 180 /
    // 2.
    const double toHalfRadians = 3.14159265358979323846 / 360.0;
    const double cx = std::cos(x * toHalfRadians), sx = std::sin(x * toHalfRadians);
    const double cy = std::cos(y * toHalfRadians), sy = std::sin(y * toHalfRadians);
    const double cz = std::cos(z * toHalfRadians), sz = std::sin(z * toHalfRadians);
    // For (0, 0, 12) only the z half angle of 6 degrees is left, which gives (0, 0, 0.1045,
    // 0.9945).
    out[0] = cy * sx * cz + sy * cx * sz;
    out[1] = sy * cx * cz - cy * sx * sz;
    out[2] = cy * cx * sz - sy * sx * cz;
    out[3] = cy * cx * cz + sy * sx * sz;
}

// Appends to clips; after a failure the clips of the files before the bad one are still in it.
bool LoadGameClips(const std::string& folder, const NamesTable& names, std::vector<GameClipSource>& clips,
                   std::string& error)
{
    const std::string clipFolder = folder + "/clips";
    std::map<std::string, std::string> fileOfMember;
    for (const std::string& name : JsonFilesIn(clipFolder))
    {
        const std::string file = clipFolder + "/" + name;
        std::string text, parseError;
        JsonValue document;
        if (!ReadFileToString(text, file))
        {
            error = file + ": cannot be read";
            return false;
        }
        if (!ParseJson(text, document, parseError))
        {
            error = file + " " + parseError;
            return false;
        }
        GameClipSource clip;
        if (!ClipFile(file, names).Read(document, clip, error))
            return false;
        // emplace leaves an existing entry alone, so on a clash other->second is the file that
        // defined the member first.
        const auto [other, added] = fileOfMember.emplace(clip.member, file);
        if (!added)
        {
            // Find("clip") cannot be null here, since Read has succeeded only with that member
            // present.
            error = file + " line " + std::to_string(document.Find("clip")->GetLine()) + ": " + other->second +
                    " already defines the clip " + clip.member;
            return false;
        }
        clips.push_back(std::move(clip));
    }
    return true;
}
