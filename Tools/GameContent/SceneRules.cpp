#include "Tools/GameContent/SceneRules.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace
{
// Fields the game holds to a finite number of at least 0 (the enemies' and runners' SceneValue
// checks), each keeping its default when it is not.
const std::pair<const char*, const char*> kNonNegativeFields[] = {
    {"EnemyController", "speed"},  {"MeleeAttack", "cooldown"}, {"RangedAttack", "shotSpeed"},
    {"RangedAttack", "interval"},  {"RangedAttack", "fullRange"}, {"RangedAttack", "maxRange"},
    {"AreaAttack", "radius"},      {"WaveSequence", "pause"},    {"EndlessWaves", "pause"},
};
// The game's LevelPathGrid.MaxNodesPerSide: a side the grid refuses at load.
const std::int64_t kMaxGridNodesPerSide = 512;

bool NonNegativeValues(const std::string& className, const JsonValue& fields, const SourceLineOf& where,
                       std::string& error)
{
    for (const auto& [owner, name] : kNonNegativeFields)
    {
        const JsonValue* value = className == owner ? fields.Find(name) : nullptr;
        if (value == nullptr || value->GetKind() != JsonValue::kNumber || value->GetDouble() >= 0)
            continue;
        error = where(*value) + ": \"" + name + "\" of " + className + " is " + value->GetNumberText() +
                "; a speed, time or distance is a number of at least 0";
        return false;
    }
    return true;
}

// Enemies are placed at spawn points: a runner without one starts nothing, and its level never ends.
// A sequence plays its list from its first wave: one past the list would win the level at once.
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
    const JsonValue* first = fields->Find("firstWave");
    std::int64_t index = 0;
    if (first && (first->GetKind() != JsonValue::kNumber || !first->GetInteger(index, INT32_MIN, INT32_MAX)))
        return true;  // not a whole number: the field's own writer names it
    if (index < 0 || (sequence && index >= count))
    {
        error = where(first ? *first : component) + ": the first wave " + std::to_string(index) +
                (sequence ? " is not among the " + std::to_string(count) + " waves of the list"
                          : " is below 0");
        return false;
    }
    return true;
}

bool PathGridInLimits(const std::string& className, const JsonValue& fields, const SourceLineOf& where,
                      std::string& error)
{
    if (className != "LevelPathGrid")
        return true;
    for (const char* side : {"width", "depth"})
    {
        const JsonValue* value = fields.Find(side);
        std::int64_t nodes = 0;
        if (value && value->GetKind() == JsonValue::kNumber && !value->GetInteger(nodes, 1, kMaxGridNodesPerSide))
        {
            error = where(*value) + ": the path grid's \"" + side + "\" is " + value->GetNumberText() +
                    ", not a whole number of 1 to " + std::to_string(kMaxGridNodesPerSide) + " nodes";
            return false;
        }
    }
    const JsonValue* size = fields.Find("nodeSize");
    if (size && size->GetKind() == JsonValue::kNumber && !(size->GetDouble() > 0))
    {
        error = where(*size) + ": the path grid's \"nodeSize\" is " + size->GetNumberText() + ", not above 0";
        return false;
    }
    const JsonValue* clearance = fields.Find("clearance");
    if (clearance && clearance->GetKind() == JsonValue::kNumber && !(clearance->GetDouble() >= 0))
    {
        error = where(*clearance) + ": the path grid's \"clearance\" is " + clearance->GetNumberText() +
                ", below 0";
        return false;
    }
    return true;
}
} // namespace

bool FollowsSceneRules(const std::string& className, const JsonValue& component, const SourceLineOf& where,
                       std::string& error)
{
    const JsonValue* fields = component.Find("fields");
    if (fields && fields->GetKind() != JsonValue::kObject)
        return true;  // refused with its own message where the fields are written
    if (!WaveRunnerCanRun(className, component, fields, where, error))
        return false;
    return fields == nullptr ||
           (NonNegativeValues(className, *fields, where, error) && PathGridInLimits(className, *fields, where, error));
}
