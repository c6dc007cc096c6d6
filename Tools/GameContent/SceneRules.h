#pragma once
// The rules the game applies at load to the values its scenes and prefabs hand its scripts: the
// data build applies them too, so that a level the game would refuse or could never finish stops
// the build at its source line instead of shipping. The ranges are one table for both
// (Data/Game/scene-rules.json): the build reads it, and the game's scripts check their fields with
// the C# class written from it; the build refuses a game assembly whose class differs from the
// table, so the two cannot drift apart.
//
//   {"EnemyController.speed": {"min": 0, "max": 100, "spread": 0.2, "about": "units a second"},
//    "WaveRunner.pause": {"classes": ["WaveSequence", "EndlessWaves"], "min": 0, "max": 600}, ...}
//
// A rule is named "Owner.field"; it checks that field of the script classes (or the structures
// they hold) it lists: the owner alone when it lists none; an empty list for values that are no
// field, which their own checks look up by name. A number field holds, and each coordinate of a point field; the
// spread is the share by which the game varies the value either way, all of it within the range.
// Every number field a scene or prefab gives a script has a rule: one without is refused, so that
// no value the game cannot cope with slips past both. Bounds and values compare as the game's
// 32-bit floats, so a bound is a value the data can hold.

#include "Tools/SerializedFileWriter/JsonValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SceneRule
{
    std::string name;                  // "Owner.field"
    std::string field;
    std::vector<std::string> classes;  // the script classes whose field it checks
    double min = 0;
    double max = 0;
    double spread = 0;
    std::string about;
    int line = 0;

    // value as the game holds it (a 32-bit float, or an int) against the bounds as floats.
    bool Holds(double value) const;
    // "0 to 100", or "0 to 100 with a spread of 20 %".
    std::string Range() const;
};

class SceneRuleTable
{
public:
    // Reads and checks the table. False with a message naming sourceName and the line in error.
    bool Load(const std::string& sourceName, const std::string& jsonText, std::string& error);

    // Null when the table has no rule of that name.
    const SceneRule* Find(const std::string& name) const;
    const std::vector<SceneRule>& GetRules() const { return m_Rules; }
    const std::string& GetSourceName() const { return m_SourceName; }

private:
    std::string m_SourceName;
    std::vector<SceneRule> m_Rules;
};

// The C# source of `SceneRules`: a SceneRule for each row, named after it (EnemyControllerSpeed).
std::string WriteSceneRulesSource(const SceneRuleTable& rules);

// A rule as the game's assembly holds it: the values of a SceneRule of its `SceneRules` class.
struct CompiledSceneRule
{
    std::string name;  // "EnemyController.speed"
    float min = 0;
    float max = 0;
    double spread = 0;
};

// False with "<table> line <n>: ..." in error naming the first rule in which the table and the
// assembly's class differ (bounds, spread, a rule only one of them has).
bool SameRulesAsCompiled(const SceneRuleTable& rules, const std::vector<CompiledSceneRule>& compiled,
                         const std::string& assembly, std::string& error);

// What a script class's field holds, as far as the rules care. Arrays are looked through: a list
// of numbers is a number field.
struct ScriptFieldKind
{
    enum Kind
    {
        kOther,      // a reference, a text, a flag
        kWhole,      // an int or an enumeration
        kFraction,   // a float
        kPoint,      // numbers by name (a vector)
        kStructure,  // a structure of the game's, whose own fields are ruled by its class name
    };
    Kind kind = kOther;
    std::string structure;             // the structure's class
    std::vector<std::string> members;  // a point's members (x, y, z); none when not known
};
// False when the class has no such field.
using ScriptFieldKindLookup =
    std::function<bool(const std::string& className, const std::string& field, ScriptFieldKind& kind)>;

// "<file> line <n>" of a value of the source being expanded.
using SourceLineOf = std::function<std::string(const JsonValue&)>;

// False with "<file> line <n>: <reason>" in error when a script component of the class breaks one
// of the rules: a field outside the table's range; a wave runner without a spawn point, a sequence
// whose first wave is not one it has, an endless runner without a template; a drop point without a
// drop. With fieldKind, also a
// number field no rule holds, and a fraction in a whole-number field.
bool FollowsSceneRules(const SceneRuleTable& rules, const std::string& className, const JsonValue& component,
                       const SourceLineOf& where, const ScriptFieldKindLookup& fieldKind, std::string& error);

// The whole number a JSON number stands for, however written (4, 4.0, 1e2); false for a fraction
// or a number beyond what a double holds exactly.
bool WholeNumber(const JsonValue& number, std::int64_t& whole);
