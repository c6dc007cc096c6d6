#include "Tools/GameContent/SceneRules.h"

#include "Tools/GameContent/CSharpText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace
{
const char* const kRuleMembers[] = {"min", "max", "spread", "classes", "about"};
const char* const kWaveCounts[] = {"countA", "countB", "countC", "countD", "countE", "countF"};
const char kWaveCountRule[] = "WaveSpec.count";
const char kWaveTotalRule[] = "WaveSpec.total";
const char kWaveSpecClass[] = "WaveSpec";
// Doubles hold every whole number up to here exactly.
const double kExactWhole = 9007199254740992.0;

bool IsIdentifier(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The shortest text that reads back as value exactly, so that the generated class holds the very
// numbers the build compares with.
std::string ExactText(double value)
{
    char text[32];
    for (int digits = 9; digits <= 17; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

// The shortest text that reads back as the float value.
std::string FloatText(float value)
{
    char text[32];
    for (int digits = 6; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    return text;
}

// A bound as a C# float literal: the table's own text when it reads as the same float.
std::string FloatLiteral(double bound)
{
    const std::string written = Number(bound);
    return (std::strtof(written.c_str(), nullptr) == float(bound) ? written : FloatText(float(bound))) + "f";
}

std::string RangeText(const std::string& min, const std::string& max, double spread)
{
    return min + " to " + max + (spread > 0 ? " with a spread of " + Number(spread * 100) + " %" : "");
}

// A bound the game's 32-bit floats hold exactly enough to compare with.
bool ReadBound(const JsonValue* value, double& bound)
{
    if (value == nullptr || value->GetKind() != JsonValue::kNumber)
        return false;
    bound = value->GetDouble();
    return std::isfinite(bound) && std::fabs(bound) <= double(std::numeric_limits<float>::max());
}

// A finite number with a fractional part (one too large for a double to show a fraction has none).
bool IsFraction(const JsonValue& number)
{
    const double value = number.GetDouble();
    return std::isfinite(value) && std::fabs(value) < kExactWhole && value != std::floor(value);
}

// Each reader fills its part of the rule from the row, or says what is wrong with it.
bool ReadName(const std::string& name, const JsonValue& row, SceneRule& rule, std::string& problem)
{
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || !IsIdentifier(name.substr(0, dot)) || !IsIdentifier(name.substr(dot + 1)))
    {
        problem = "a rule is named \"Owner.field\", not \"" + name + "\"";
        return false;
    }
    rule.name = name;
    rule.field = name.substr(dot + 1);
    rule.classes = {name.substr(0, dot)};
    rule.line = row.GetLine();
    if (row.GetKind() != JsonValue::kObject)
    {
        problem = "the rule \"" + name + "\" is an object with \"min\" and \"max\"";
        return false;
    }
    for (const auto& member : row.GetMembers())
        if (std::find(std::begin(kRuleMembers), std::end(kRuleMembers), member.first) == std::end(kRuleMembers))
        {
            problem = "the rule \"" + name + "\" has no member \"" + member.first +
                      "\" (min, max, spread, classes, about)";
            return false;
        }
    return true;
}

bool ReadRange(const JsonValue& row, SceneRule& rule, std::string& problem)
{
    if (!ReadBound(row.Find("min"), rule.min) || !ReadBound(row.Find("max"), rule.max) || rule.min > rule.max)
    {
        problem = "the rule \"" + rule.name + "\" gives a \"min\" and a \"max\" at least as large, numbers a "
                  "32-bit float holds";
        return false;
    }
    const JsonValue* spread = row.Find("spread");
    if (spread == nullptr)
        return true;
    rule.spread = spread->GetKind() == JsonValue::kNumber ? spread->GetDouble() : -1;
    if (rule.spread >= 0 && rule.spread < 1)
        return true;
    problem = "the \"spread\" of \"" + rule.name + "\" is a share from 0 up to 1";
    return false;
}

bool ReadClasses(const JsonValue& row, SceneRule& rule, std::string& problem)
{
    const JsonValue* classes = row.Find("classes");
    if (classes == nullptr)
        return true;
    rule.classes.clear();
    const bool named = classes->GetKind() == JsonValue::kArray &&
                       std::all_of(classes->GetElements().begin(), classes->GetElements().end(), [](const JsonValue& c) {
                           return c.GetKind() == JsonValue::kString && IsIdentifier(c.GetString());
                       });
    if (!named)
    {
        problem = "the \"classes\" of \"" + rule.name + "\" are a list of script class names";
        return false;
    }
    for (const JsonValue& c : classes->GetElements())
        rule.classes.push_back(c.GetString());
    return true;
}

bool ReadAbout(const JsonValue& row, SceneRule& rule, std::string& problem)
{
    const JsonValue* about = row.Find("about");
    if (about == nullptr)
        return true;
    if (about->GetKind() != JsonValue::kString)
    {
        problem = "the \"about\" of \"" + rule.name + "\" is text";
        return false;
    }
    rule.about = about->GetString();
    return true;
}

bool ReadRule(const std::string& name, const JsonValue& row, SceneRule& rule, std::string& problem)
{
    return ReadName(name, row, rule, problem) && ReadRange(row, rule, problem) && ReadClasses(row, rule, problem) &&
           ReadAbout(row, rule, problem);
}

// The C# member a rule's name becomes: "EnemyController.speed" gives EnemyControllerSpeed.
std::string MemberName(const std::string& ruleName)
{
    std::string member = ruleName;
    const std::size_t dot = member.find('.');
    member.erase(dot, 1);
    member[dot] = char(std::toupper(static_cast<unsigned char>(member[dot])));
    return member;
}

// A number as the game's script sees it, a 32-bit float (or an int, which a float holds exactly
// in every range of the table), so that a value at the end of a range is judged as the game does.
// A number no float holds is left to the field's writer, which names it as such.
bool HoldsAsStored(const SceneRule& rule, const JsonValue& number)
{
    const double value = number.GetDouble();
    return std::fabs(value) > double(std::numeric_limits<float>::max()) || rule.Holds(double(float(value)));
}

// The value of a number field, each coordinate of a point field, or each element of a list of
// either, that the rule refuses; false when every one holds. A value of another kind is left to
// the field's own writer.
bool Refused(const SceneRule& rule, const JsonValue& value, const JsonValue*& refused, std::string& what)
{
    if (value.GetKind() == JsonValue::kNumber)
    {
        refused = &value;
        what = "is " + value.GetNumberText();
        return !HoldsAsStored(rule, value);
    }
    for (const JsonValue& element : value.GetElements())
        if (Refused(rule, element, refused, what))
            return true;
    for (const auto& member : value.GetMembers())
    {
        const JsonValue& coordinate = member.second;
        if (coordinate.GetKind() == JsonValue::kNumber && !HoldsAsStored(rule, coordinate))
        {
            refused = &coordinate;
            what = "has " + member.first + " " + coordinate.GetNumberText();
            return true;
        }
    }
    return false;
}

bool ValuesInRange(const SceneRuleTable& rules, const std::string& className, const JsonValue& fields,
                   const SourceLineOf& where, std::string& error)
{
    for (const SceneRule& rule : rules.GetRules())
    {
        if (std::find(rule.classes.begin(), rule.classes.end(), className) == rule.classes.end())
            continue;
        const JsonValue* value = fields.Find(rule.field);
        const JsonValue* refused = nullptr;
        std::string what;
        if (value == nullptr || !Refused(rule, *value, refused, what))
            continue;
        error = where(*refused) + ": \"" + rule.field + "\" of " + className + " " + what + ", outside " +
                rule.Range() + " (" + rules.GetSourceName() + " line " + std::to_string(rule.line) + ")";
        return false;
    }
    return true;
}

// Whether a rule holds the field of the class. A wave's counts are held by the wave rules, which
// WaveCountsInRange applies.
bool IsRuled(const SceneRuleTable& rules, const std::string& className, const std::string& field)
{
    if (className == kWaveSpecClass && std::find(std::begin(kWaveCounts), std::end(kWaveCounts), field) !=
                                           std::end(kWaveCounts))
        return rules.Find(kWaveCountRule) != nullptr;
    return std::any_of(rules.GetRules().begin(), rules.GetRules().end(), [&](const SceneRule& rule) {
        return rule.field == field && std::find(rule.classes.begin(), rule.classes.end(), className) != rule.classes.end();
    });
}

// The first member of a point (or of a list of points) that the point's class does not have.
const JsonValue* UnknownMember(const JsonValue& value, const std::vector<std::string>& members, std::string& name)
{
    for (const JsonValue& element : value.GetElements())
        if (const JsonValue* unknown = UnknownMember(element, members, name))
            return unknown;
    for (const auto& member : value.GetMembers())
        if (std::find(members.begin(), members.end(), member.first) == members.end())
        {
            name = member.first;
            return &member.second;
        }
    return nullptr;
}

std::string ListText(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The first number of a value (a number, a point, or a list of either) that is a fraction.
const JsonValue* FirstFraction(const JsonValue& value)
{
    if (value.GetKind() == JsonValue::kNumber)
        return IsFraction(value) ? &value : nullptr;
    for (const JsonValue& element : value.GetElements())
        if (const JsonValue* fraction = FirstFraction(element))
            return fraction;
    for (const auto& member : value.GetMembers())
        if (const JsonValue* fraction = FirstFraction(member.second))
            return fraction;
    return nullptr;
}

bool FieldsFollowRules(const SceneRuleTable& rules, const std::string& className, const JsonValue& fields,
                       const SourceLineOf& where, const ScriptFieldKindLookup& fieldKind, std::string& error);

// Each field a number field of the class is given has a rule; a whole-number field holds no
// fraction; the fields of a structure follow the rules of its class.
bool FieldKindsRuled(const SceneRuleTable& rules, const std::string& className, const JsonValue& fields,
                     const SourceLineOf& where, const ScriptFieldKindLookup& fieldKind, std::string& error)
{
    for (const auto& [name, value] : fields.GetMembers())
    {
        ScriptFieldKind kind;
        if (!fieldKind(className, name, kind) || kind.kind == ScriptFieldKind::kOther)
            continue;  // not a field of the class (its writer names it), or no number
        if (kind.kind == ScriptFieldKind::kStructure)
        {
            if (value.GetKind() == JsonValue::kObject &&
                !FieldsFollowRules(rules, kind.structure, value, where, fieldKind, error))
                return false;
            for (const JsonValue& element : value.GetElements())
                if (element.GetKind() == JsonValue::kObject &&
                    !FieldsFollowRules(rules, kind.structure, element, where, fieldKind, error))
                    return false;
            continue;
        }
        std::string member;
        const JsonValue* unknown = kind.kind == ScriptFieldKind::kPoint && !kind.members.empty()
                                       ? UnknownMember(value, kind.members, member)
                                       : nullptr;
        if (unknown != nullptr)
        {
            error = where(*unknown) + ": \"" + name + "\" of " + className + " has no member \"" + member + "\" (" +
                    ListText(kind.members) + ")";
            return false;
        }
        const JsonValue* fraction = kind.kind == ScriptFieldKind::kWhole ? FirstFraction(value) : nullptr;
        if (fraction != nullptr)
        {
            error = where(*fraction) + ": \"" + name + "\" of " + className + " is " + fraction->GetNumberText() +
                    ", not a whole number";
            return false;
        }
        if (!IsRuled(rules, className, name))
        {
            error = where(value) + ": \"" + name + "\" of " + className + " is a number no rule holds: give it a "
                    "range in " + rules.GetSourceName();
            return false;
        }
    }
    return true;
}

bool FieldsFollowRules(const SceneRuleTable& rules, const std::string& className, const JsonValue& fields,
                       const SourceLineOf& where, const ScriptFieldKindLookup& fieldKind, std::string& error)
{
    // Kinds first: a member a point does not have is named as such, not as a value out of range.
    return (!fieldKind || FieldKindsRuled(rules, className, fields, where, fieldKind, error)) &&
           ValuesInRange(rules, className, fields, where, error);
}

// Enemies are placed at spawn points: a runner without one starts nothing, and its level never ends.
// A sequence plays its list from its first wave: one past the list would win the level at once. An
// endless runner draws each wave from its templates: without one its survival level never starts.
bool WaveRunnerCanRun(const std::string& className, const JsonValue& component, const JsonValue* fields,
                      const SourceLineOf& where, std::string& error)
{
    const bool sequence = className == "WaveSequence";
    if (!sequence && className != "EndlessWaves")
        return true;
    const JsonValue* points = fields ? fields->Find("spawnPoints") : nullptr;
    const bool placed = points && points->GetKind() == JsonValue::kArray &&
                        std::any_of(points->GetElements().begin(), points->GetElements().end(), [](const JsonValue& p) {
                            return p.GetKind() == JsonValue::kObject && p.Find("object") != nullptr;
                        });
    if (!placed)
    {
        error = where(points ? *points : component) + ": a wave runner's \"spawnPoints\" name at least one object";
        return false;
    }
    const JsonValue* waves = fields->Find("waves");
    const std::int64_t count =
        waves && waves->GetKind() == JsonValue::kArray ? std::int64_t(waves->GetElements().size()) : 0;
    if (!sequence && count == 0)
    {
        error = where(waves ? *waves : component) + ": an endless runner's \"waves\" hold at least one template";
        return false;
    }
    const JsonValue* first = fields->Find("firstWave");
    std::int64_t index = 0;
    if (first && (first->GetKind() != JsonValue::kNumber || !WholeNumber(*first, index)))
        return true;  // not a whole number: the field's own check names it
    if (index < 0 || (sequence && index >= count))
    {
        error = where(first ? *first : component) + ": the first wave " + std::to_string(index) +
                (sequence ? " is not among the " + std::to_string(count) + " waves of the list"
                          : " is below 0");
        return false;
    }
    return true;
}

// A drop point drops one item for each of its kinds: one without any would lose its share of the
// planned drops, and with them the score a level is won by.
bool DropPointDrops(const std::string& className, const JsonValue& component, const JsonValue* fields,
                    const SourceLineOf& where, std::string& error)
{
    if (className != "DropPoint")
        return true;
    const JsonValue* kinds = fields ? fields->Find("kinds") : nullptr;
    if (kinds && kinds->GetKind() == JsonValue::kArray && !kinds->GetElements().empty())
        return true;
    error = where(kinds ? *kinds : component) + ": a drop point's \"kinds\" name at least one drop";
    return false;
}

// A wave of a runner's list asks for a number of enemies of each type, and for all of them
// together, that the game can hold: more would exhaust its memory at the wave's start.
bool WaveCountsInRange(const SceneRuleTable& rules, const std::string& className, const JsonValue* fields,
                       const SourceLineOf& where, std::string& error)
{
    const JsonValue* waves = fields ? fields->Find("waves") : nullptr;
    if ((className != "WaveSequence" && className != "EndlessWaves") || waves == nullptr ||
        waves->GetKind() != JsonValue::kArray)
        return true;
    const SceneRule* count = rules.Find(kWaveCountRule);
    const SceneRule* total = rules.Find(kWaveTotalRule);
    if (count == nullptr || total == nullptr)
    {
        error = rules.GetSourceName() + ": the rules \"" + kWaveCountRule + "\" and \"" + kWaveTotalRule +
                "\" hold the waves' counts";
        return false;
    }
    for (const JsonValue& wave : waves->GetElements())
    {
        double sum = 0;
        for (const char* name : kWaveCounts)
        {
            const JsonValue* value = wave.Find(name);
            std::int64_t whole = 0;
            if (value == nullptr)
                continue;
            const bool number = value->GetKind() == JsonValue::kNumber;
            if (!number || !WholeNumber(*value, whole) || !count->Holds(double(whole)))
            {
                const std::string given = number ? value->GetNumberText() + "," : std::string("not a number,");
                error = where(*value) + ": the wave count \"" + name + "\" is " + given + " not a whole number of " +
                        count->Range();
                return false;
            }
            sum += double(whole);
        }
        if (!total->Holds(sum))
        {
            error = where(wave) + ": the wave's counts come to " + Number(sum) + ", outside " + total->Range();
            return false;
        }
    }
    return true;
}
} // namespace

bool SceneRule::Holds(double value) const
{
    const double low = value * (1 - spread), high = value * (1 + spread);
    return std::min(low, high) >= double(float(min)) && std::max(low, high) <= double(float(max));
}

std::string SceneRule::Range() const
{
    return RangeText(Number(min), Number(max), spread);
}

bool SceneRuleTable::Load(const std::string& sourceName, const std::string& jsonText, std::string& error)
{
    JsonValue table;
    std::string parseError;
    if (!ParseJson(jsonText, table, parseError))
    {
        error = sourceName + " " + parseError;
        return false;
    }
    if (table.GetKind() != JsonValue::kObject)
    {
        error = sourceName + " line 1: the rules are one object of rules by name";
        return false;
    }
    std::vector<SceneRule> rules;
    for (const auto& member : table.GetMembers())
    {
        // A plain reference, not a structured binding: the lambda below captures it.
        const std::string& name = member.first;
        const JsonValue& row = member.second;
        SceneRule rule;
        std::string problem;
        if (ReadRule(name, row, rule, problem) &&
            std::any_of(rules.begin(), rules.end(), [&](const SceneRule& r) { return r.name == name; }))
            problem = "the rule \"" + name + "\" is given twice";
        if (!problem.empty())
        {
            error = sourceName + " line " + std::to_string(row.GetLine()) + ": " + problem;
            return false;
        }
        rules.push_back(std::move(rule));
    }
    m_SourceName = sourceName;
    m_Rules = std::move(rules);
    return true;
}

const SceneRule* SceneRuleTable::Find(const std::string& name) const
{
    const auto found =
        std::find_if(m_Rules.begin(), m_Rules.end(), [&](const SceneRule& rule) { return rule.name == name; });
    return found == m_Rules.end() ? nullptr : &*found;
}

std::string WriteSceneRulesSource(const SceneRuleTable& rules)
{
    std::ostringstream out;
    out << "// Generated from " << CSharpCommentText(rules.GetSourceName())
        << " by the data build: edit the table, not this file.\n"
        << "public static class SceneRules\n{\n";
    for (const SceneRule& rule : rules.GetRules())
    {
        if (!rule.about.empty())
            out << "    // " << CSharpCommentText(rule.about) << "\n";
        out << "    public static readonly SceneRule " << MemberName(rule.name) << " = new SceneRule(\"" << rule.name
            << "\", " << FloatLiteral(rule.min) << ", " << FloatLiteral(rule.max) << ", " << ExactText(rule.spread)
            << ");\n";
    }
    out << "}\n";
    return out.str();
}

bool FollowsSceneRules(const SceneRuleTable& rules, const std::string& className, const JsonValue& component,
                       const SourceLineOf& where, const ScriptFieldKindLookup& fieldKind, std::string& error)
{
    const JsonValue* fields = component.Find("fields");
    if (fields && fields->GetKind() != JsonValue::kObject)
        return true;  // refused with its own message where the fields are written
    if (!WaveCountsInRange(rules, className, fields, where, error) ||
        !WaveRunnerCanRun(className, component, fields, where, error))
        return false;
    return (fields == nullptr || FieldsFollowRules(rules, className, *fields, where, fieldKind, error)) &&
           DropPointDrops(className, component, fields, where, error);
}

bool WholeNumber(const JsonValue& number, std::int64_t& whole)
{
    if (number.GetKind() != JsonValue::kNumber)
        return false;
    const double value = number.GetDouble();
    if (!std::isfinite(value) || std::fabs(value) >= kExactWhole || value != std::floor(value))
        return false;
    whole = std::int64_t(value);
    return true;
}

bool SameRulesAsCompiled(const SceneRuleTable& rules, const std::vector<CompiledSceneRule>& compiled,
                         const std::string& assembly, std::string& error)
{
    const std::string builtFrom = ": the game's scripts were built from another table; build them from this one";
    for (const SceneRule& rule : rules.GetRules())
    {
        const auto found = std::find_if(compiled.begin(), compiled.end(),
                                        [&](const CompiledSceneRule& c) { return c.name == rule.name; });
        const std::string at = rules.GetSourceName() + " line " + std::to_string(rule.line) + ": the rule \"" +
                               rule.name + "\"";
        if (found == compiled.end())
        {
            error = at + " is missing from the SceneRules class of " + assembly + builtFrom;
            return false;
        }
        if (found->min != float(rule.min) || found->max != float(rule.max) || found->spread != rule.spread)
        {
            std::string table = rule.Range();
            std::string built = RangeText(FloatText(found->min), FloatText(found->max), found->spread);
            if (table == built)  // spreads apart by less than a percentage shows
            {
                table += " (a share of " + ExactText(rule.spread) + ")";
                built += " (a share of " + ExactText(found->spread) + ")";
            }
            error = at + " gives " + table + ", and the SceneRules class of " + assembly + " " + built + builtFrom;
            return false;
        }
    }
    for (const CompiledSceneRule& c : compiled)
        if (rules.Find(c.name) == nullptr)
        {
            error = rules.GetSourceName() + ": the SceneRules class of " + assembly + " has the rule \"" + c.name +
                    "\", which the table lacks" + builtFrom;
            return false;
        }
    return true;
}
