/*
 * Holds the runtime form of a parsed shader and settles which of its subshaders serves which
 * rendering path. Order in the subshader list means preference: LinkFallback appends copies at the
 * end, ResolveDependencies removes entries that cannot run, and PostLoad stores list positions as
 * path slots. PostLoad therefore has to come last, since a later removal would leave its positions
 * wrong. It also reads the render queue from the first subshader's tags.
 */
#include "External/shaderform/Library/IntShader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "External/CoreTypes/AsciiCase.h"
#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormHost.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/ShaderTags.h"
#include "External/shaderform/Library/SubShader.h"

namespace ShaderForm
{
namespace
{
struct QueueName
{
    const char* name;
    int value;
};
const QueueName kQueueNames[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};

// A base-10 integer at the start of text (leading white space and a sign allowed), clamped to int.
bool ParseLeadingInteger(const char* text, long long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return end != text;
}
}  // namespace

bool ParseRenderQueue(const std::string& text, int& queue)
{
    const std::string upper = ToUpperString(text);
    for (const QueueName& entry : kQueueNames)
    {
        // Prefix match on the upper-cased text: Geometry+10 gives 2010, Transparent-5 gives 2995
        // and Geometry alone 2000. A bare number has no queue name in front and fails; text after
        // the digits is ignored.
        const size_t length = std::char_traits<char>::length(entry.name);
        if (upper.compare(0, length, entry.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = entry.value;
            return true;
        }
        long long offset = 0;
        if (ParseLeadingInteger(upper.c_str() + length, offset))
        {
            // The offset is clamped before the addition so that the sum cannot overflow long long,
            // and the sum again so that it fits an int.
            const long long sum = entry.value + std::max<long long>(std::min<long long>(offset, INT_MAX), INT_MIN);
            queue = int(std::max<long long>(std::min<long long>(sum, INT_MAX), INT_MIN));
            return true;
        }
    }
    return false;
}

IntShader::IntShader()
    : m_PathSubShaders{-1, -1, -1, -1}, m_Queue(kRenderQueueDefault), m_MaximumLOD(-1), m_IgnoreProjector(false),
      m_DefaultProperties(nullptr)
{
}

IntShader::~IntShader()
{
    delete m_DefaultProperties;
    for (SubShader* subShader : m_SubShaders)
        delete subShader;
}

void IntShader::SetDefaultProperties(PropertySheet* sheet)
{
    if (sheet != m_DefaultProperties)
        delete m_DefaultProperties;
    m_DefaultProperties = sheet;
}

void IntShader::LinkFallback(const std::string& shaderName)
{
    if (m_FallbackName.empty())
        return;
    int instanceID = 0;
    IntShader* fallback = ActiveHost().FindShaderByName(m_FallbackName, &instanceID);
    if (fallback && fallback != this)
    {
        // Copies, because each shader's destructor deletes the subshaders in its own list. They go
        // behind the shader's own, so the search in PostLoad meets them last.
        for (SubShader* subShader : fallback->m_SubShaders)
            m_SubShaders.push_back(new SubShader(*subShader));
    }
    else
    {
        ActiveHost().PrintConsole("Shader '" + shaderName + "': fallback shader '" + m_FallbackName + "' not found\n");
    }
    if (instanceID != 0)
        m_UsedShaders.push_back(instanceID);
}

void IntShader::ResolveDependencies(const std::string& shaderName)
{
    for (const std::pair<std::string, std::string>& dependency : m_Dependencies)
    {
        int instanceID = 0;
        ActiveHost().FindShaderByName(dependency.second, &instanceID);
        if (instanceID != 0)
            m_UsedShaders.push_back(instanceID);
        else
            ActiveHost().PrintConsole("Shader '" + shaderName + "': dependency '" + dependency.first + "' shader '" +
                                      dependency.second + "' not found\n");
    }
    // Runs backwards so that an erase moves only entries already checked. Unsupported subshaders
    // must go before the channel computation below, or they would take part in it.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
    {
        if (!m_SubShaders[i]->IsSupported(m_DefaultProperties))
        {
            delete m_SubShaders[i];
            m_SubShaders.erase(m_SubShaders.begin() + long(i));
        }
    }
    ChannelAssigns accumulated;
    for (SubShader* subShader : m_SubShaders)
        subShader->ComputeChannels(m_DefaultProperties, accumulated);
}

void IntShader::PostLoad()
{
    for (SubShader* subShader : m_SubShaders)
        subShader->ComputePathMask();

    // A maximum of -1 means the shader sets no limit of its own and the global one applies.
    const int limit = m_MaximumLOD == -1 ? GetGlobalMaximumLOD() : m_MaximumLOD;
    for (int slot = 0; slot < kPathSlotCount; ++slot)
    {
        // Takes the first subshader within the LOD limit that serves the slot. Say subshader 0
        // serves only slot 0 and subshader 1 only slot 2: slot 0 gets 0, while slot 2 finds 1,
        // sees the better 0 in an earlier slot and goes back to -1. With the roles swapped both
        // slots are filled. Slot 1 skips this test and keeps what it finds.
        int found = -1;
        for (size_t i = 0; i < m_SubShaders.size() && found == -1; ++i)
            if (m_SubShaders[i]->GetLOD() <= limit && (m_SubShaders[i]->GetPathMask() & (1 << slot)))
                found = int(i);
        // A path is offered only when no better subshader serves an earlier one.
        if (found != -1 && slot != 1)
            for (int earlier = 0; earlier < slot; ++earlier)
                if (m_PathSubShaders[earlier] >= 0 && m_PathSubShaders[earlier] < found)
                    found = -1;
        m_PathSubShaders[slot] = found;
    }

    // Reset before the early return, so that a shader without subshaders, or a repeated call, ends
    // with the defaults.
    m_Queue = kRenderQueueDefault;
    m_IgnoreProjector = false;
    if (m_SubShaders.empty())
        return;
    const ShaderTagMap& tags = m_SubShaders[0]->GetTags();
    ShaderTagMap::const_iterator queueTag = tags.find(GetShaderTagID("QUEUE"));
    if (queueTag != tags.end())
    {
        const std::string& text = GetShaderTagName(queueTag->second);
        if (!ParseRenderQueue(text, m_Queue))
        {
            ReportError("Undefined Queue: '" + text + "'", __FILE__, __LINE__);
            m_Queue = kRenderQueueDefault;
        }
    }
    ShaderTagMap::const_iterator projector = tags.find(GetShaderTagID("IGNOREPROJECTOR"));
    m_IgnoreProjector = projector != tags.end() && projector->second == GetShaderTagID("true");
}

PropertySheet* IntShader::CreatePropertySheet() const
{
    PropertySheet* sheet = new PropertySheet();
    if (m_DefaultProperties)
        sheet->CopyFrom(*m_DefaultProperties);
    return sheet;
}

// Gives -1 when no subshader looked at has the tag.
int IntShader::GetTagValue(int tagID, bool firstOnly) const
{
    for (const SubShader* subShader : m_SubShaders)
    {
        ShaderTagMap::const_iterator found = subShader->GetTags().find(tagID);
        if (found != subShader->GetTags().end())
            return found->second;
        if (firstOnly)
            break;
    }
    return -1;
}
}  // namespace ShaderForm
