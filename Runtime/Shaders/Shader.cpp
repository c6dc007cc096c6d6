/*
 * Turns shader text into a parsed form and answers queries about its passes, queue, tags and
 * properties. Awake, SetScript and ReloadAllShaders run Parse and then FindShadowPasses, in that
 * order, because the shadow passes point into the form just parsed. Text that gives no usable
 * subshader leaves the shader on one shared error form, which single shaders must not delete. Each
 * change of form goes through SetParsedShader, whose stamp tells materials that cached passes may
 * be gone.
 */
#include "Runtime/Shaders/Shader.h"

#include <memory>
#include <vector>

#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/ParserRecords.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderBackEnd.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "Runtime/Shaders/ShaderLanguageHost.h"
#include "External/shaderform/Library/SubShader.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The error shader: one pass, culling off, painting the constant colour (1, 0, 1, 1).
const char kDefaultShaderSource[] =
    "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off SetTexture[_Dummy] "
    "{ constantColor (1,0,1,1) combine constant }}}\t \n}";

// Shared by every shader without a usable form of its own, hence the comparisons with it before
// each delete of m_Shader.
ShaderForm::IntShader* gDefaultIntShader = nullptr;
Shader* gDefaultShader = nullptr;

// Each report of the list as a log entry naming the shader (errors as errors, warnings as warnings).
void LogShaderErrors(const ShaderErrors& errors, const std::string& shaderName, int instanceID)
{
    for (const ShaderError& error : errors.GetErrors())
    {
        std::string message = "Shader '" + shaderName + "': " + error.message;
        // Reports without a positive line number are logged without a line suffix.
        if (error.line > 0)
            message += FormatString(" (line %d)", error.line);
        if (error.warning)
            WarningStringObject(message, instanceID);
        else
            ErrorStringObject(message, instanceID);
    }
}
}  // namespace

std::atomic<uint32_t> Shader::s_ParsedShaderStamp{0};

// Only swaps the pointer and does not free the old form. Callers delete it first unless it is the
// shared one.
void Shader::SetParsedShader(ShaderForm::IntShader* shader)
{
    m_Shader = shader;
    // Raised even when the new form is null, so passes cached from the old one are no longer used.
    s_ParsedShaderStamp.fetch_add(1, std::memory_order_relaxed);
}

ShaderForm::IntShader* Shader::GetDefaultIntShader()
{
    if (!gDefaultIntShader)
    {
        // The host and library are set up before the first parse, which is this one.
        InstallShaderLanguageHost();
        InitShaderForm();
        ShaderErrors errors;
        std::unique_ptr<ShaderForm::ParserShader> tree;
        // Parsing the error shader overwrites the current parse name, so it is put back for
        // whoever was using it.
        const std::string savedName = GetCurrentShaderParseName();
        // The length leaves out the terminating zero that sizeof counts.
        gDefaultIntShader = ShaderForm::ParseShader(kDefaultShaderSource, sizeof(kDefaultShaderSource) - 1, tree, errors);
        GetCurrentShaderParseName() = savedName;
        if (!errors.IsEmpty())
            ErrorString("Default Shader has errors! Something is wrong.");
        // An empty form stands in if parsing gave nothing, so callers can rely on a non-null
        // result.
        if (!gDefaultIntShader)
            gDefaultIntShader = new ShaderForm::IntShader();
        gDefaultIntShader->PostLoad();
    }
    return gDefaultIntShader;
}

Shader::Shader(BaseAllocator* allocator)
    : TextAsset(allocator), m_Shader(nullptr), m_ShadowCasterPass(nullptr), m_ShadowCollectorPass(nullptr),
      m_NeedsParsing(false)
{
    // The parser is not reentrant: a shader read on the loading thread takes the error shader only
    // once it exists (graphics start-up makes it); its own text is parsed when it is awoken.
    if (gDefaultIntShader || CurrentThreadIsMainThread())
        SetParsedShader(GetDefaultIntShader());
}

Shader::~Shader()
{
    // A form other than the shared one belongs to this shader alone. Null, as left when the
    // constructor took no form, is harmless to delete.
    if (m_Shader != gDefaultIntShader)
        delete m_Shader;
    SetParsedShader(nullptr);
    if (gDefaultShader == this)
        gDefaultShader = nullptr;
    if (!IsPersistent())
        if (ScriptMapper* mapper = GetScriptMapperPtr())
            mapper->RemoveShader(this);
    // Unlinks the materials, so their GetShader no longer returns the stored pointer to this
    // object.
    m_Users.Clear();
}

void Shader::Awake(int awakeMode)
{
    TextAsset::Awake(awakeMode);
    Parse(m_Script.data(), m_Script.size());
    FindShadowPasses();
}

bool Shader::SetScript(const std::string& text, bool keepAsIs)
{
    TextAsset::SetScript(text, keepAsIs);
    // Both point into the form that Parse is about to delete.
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    Parse(m_Script.data(), m_Script.size());
    FindShadowPasses();
    // False means the new text failed and the shader now draws with the error form.
    return IsSupported();
}

// Replaces the current form with one made from the text, or with the shared error form on failure.
// m_Shader is therefore not null on return, though it is null while the parser runs.
void Shader::Parse(const char* text, size_t length)
{
    m_NeedsParsing = false;
    ShaderForm::IntShader* defaultShader = GetDefaultIntShader();
    if (m_Shader != defaultShader)
        delete m_Shader;
    // Null while parsing, so that a fallback or UsePass chain leading back here finds nothing.
    SetParsedShader(nullptr);

    ShaderErrors errors;
    std::unique_ptr<ShaderForm::ParserShader> tree;
    ShaderForm::IntShader* parsed = ShaderForm::ParseShader(text, length, tree, errors);
    SetParsedShader(parsed);
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    // When the parser leaves no tree to take the name from, the current parse name is used, so
    // that the reports below can still name the shader.
    m_ParsedName = tree ? tree->name : GetCurrentShaderParseName();
    tree.reset();

    LogShaderErrors(errors, m_ParsedName, GetInstanceID());
    if (!m_Shader)
    {
        PrintConsole("Unsupported: %s\n", m_ParsedName.c_str());
        SetParsedShader(defaultShader);
        return;
    }
    // Text can parse and still leave nothing to draw with. That form is freed and handled like a
    // failed parse.
    if (m_Shader->GetSubShaders().empty())
    {
        std::string message = FormatString("No valid subshaders in '%s'.shader", m_ParsedName.c_str());
        // Caps the report at 254 characters; a message of 300 loses its last 46.
        if (message.size() > 254)
            message.resize(254);
        ErrorStringObject(message, GetInstanceID());
        delete m_Shader;
        SetParsedShader(defaultShader);
    }
}

// Call after each change of form. PostLoad runs before the search.
void Shader::FindShadowPasses()
{
    if (!m_Shader)
        return;
    m_Shader->PostLoad();
    m_ShadowCasterPass = FindPassWithLightMode(*m_Shader, ShaderForm::kLightModeShadowCaster);
    m_ShadowCollectorPass = FindPassWithLightMode(*m_Shader, ShaderForm::kLightModeShadowCollector);
}

// Searches subshaders in order and returns the first pass whose tag matches, ignoring case, or
// null. The pass belongs to the shader's form and goes away with it.
ShaderForm::Pass* FindPassWithLightMode(ShaderForm::IntShader& shader, int lightMode)
{
    const char* lightModeName = ShaderForm::GetLightModeName(lightMode);
    for (ShaderForm::SubShader* subShader : shader.GetSubShaders())
    {
        for (int i = 0; i < subShader->GetTotalPassCount(); ++i)
        {
            ShaderForm::Pass* pass = subShader->GetPass(i);
            const std::string* value = ShaderForm::FindTagValueText(pass->GetTags(), "LIGHTMODE");
            if (value && CompareStringsIgnoringCase(value->c_str(), lightModeName) == 0)
                return pass;
        }
    }
    return nullptr;
}

// Having a form is not enough: one that fell back to the shared error form counts as unsupported.
bool Shader::IsSupported() const
{
    return m_Shader != nullptr && m_Shader != gDefaultIntShader;
}

int Shader::GetQueue() const
{
    return m_Shader ? m_Shader->GetQueue() : int(ShaderForm::kRenderQueueDefault);
}

int Shader::GetPassCount(int subShaderIndex) const
{
    // An index outside the list gives 0 instead of reaching past its end.
    if (!m_Shader || subShaderIndex < 0 || subShaderIndex >= int(m_Shader->GetSubShaders().size()))
        return 0;
    return m_Shader->GetSubShader(subShaderIndex).GetValidPassCount();
}

ShaderForm::PropertySheet* Shader::MakeProperties() const
{
    // Each call creates a new sheet that the caller owns. A shader without a form yields the error
    // form's properties.
    return (m_Shader ? m_Shader : GetDefaultIntShader())->CreatePropertySheet();
}

// Returns the index of the first subshader carrying that exact tag and value, or -1 if none does
// or there is no form.
int Shader::GetSubShaderWithTagValue(int tagID, int valueID) const
{
    if (!m_Shader)
        return -1;
    const std::vector<ShaderForm::SubShader*>& subShaders = m_Shader->GetSubShaders();
    for (size_t i = 0; i < subShaders.size(); ++i)
    {
        ShaderTagMap::const_iterator found = subShaders[i]->GetTags().find(tagID);
        if (found != subShaders[i]->GetTags().end() && found->second == valueID)
            return int(i);
    }
    return -1;
}

Shader* Shader::GetDefault()
{
    if (!gDefaultShader)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic()));
        if (!shader)
            return nullptr;
        shader->Reset();
        // Set explicitly, as this object has no text to parse.
        shader->SetParsedShader(GetDefaultIntShader());
        shader->FindShadowPasses();
        shader->SetHideFlags(13);
        gDefaultShader = shader;
    }
    return gDefaultShader;
}

// Works in two rounds. All own forms are dropped before any text is parsed, so a parse that
// reaches another shader cannot pick up its outdated form.
void Shader::ReloadAllShaders()
{
    std::vector<Object*> objects;
    Object::FindObjectsDerivedFrom(Shader::GetClassIDStatic(), &objects);
    for (Object* object : objects)
    {
        Shader& shader = static_cast<Shader&>(*object);
        // Shaders on the shared form have nothing to free, but the second loop still parses them,
        // so one that failed earlier gets another try.
        if (shader.m_Shader != gDefaultIntShader)
        {
            delete shader.m_Shader;
            shader.SetParsedShader(nullptr);
            shader.m_ShadowCasterPass = shader.m_ShadowCollectorPass = nullptr;
            shader.m_NeedsParsing = true;
        }
    }
    for (Object* object : objects)
    {
        Shader& shader = static_cast<Shader&>(*object);
        // Its form comes from GetDefault and not from its text, so parsing it would replace that
        // form.
        if (&shader == gDefaultShader)
            continue;
        shader.Parse(shader.m_Script.data(), shader.m_Script.size());
        shader.FindShadowPasses();
    }
}

void Shader::CleanupDefault()
{
    std::vector<Object*> objects;
    Object::FindObjectsDerivedFrom(Shader::GetClassIDStatic(), &objects);
    // Shaders still alive keep working, with an empty runtime form of their own.
    for (Object* object : objects)
    {
        Shader& shader = static_cast<Shader&>(*object);
        // Must happen before the delete below, which would leave these shaders with a dangling
        // pointer. Each gets a separate form because its destructor will delete it.
        if (shader.m_Shader == gDefaultIntShader)
            shader.SetParsedShader(new ShaderForm::IntShader());
    }
    delete gDefaultIntShader;
    gDefaultIntShader = nullptr;
    // Comes last, after the default form has been freed.
    CleanupShaderForm();
}

template <class TransferFunction>
void Shader::TransferUsedShaders(TransferFunction& transfer)
{
    // Reports the shaders this one depends on, using local references built from instance IDs and
    // the fallback name. Being local, they are not written back into the shader.
    std::vector<PPtr<Shader>> used;
    if (m_Shader)
    {
        for (int instanceID : m_Shader->GetUsedShaders())
        {
            PPtr<Shader> reference;
            reference.SetInstanceID(instanceID);
            used.push_back(reference);
        }
    }
    transfer.Transfer(used, "usedScriptsPPtrHack");
    if (m_Shader && !m_Shader->GetFallbackName().empty())
    {
        PPtr<Shader> fallback;
        ScriptMapper* mapper = GetScriptMapperPtr();
        // Without a mapper or a shader of that name, the reference is still transferred, but
        // empty.
        if (Shader* shader = mapper ? mapper->FindShader(m_Shader->GetFallbackName()) : nullptr)
            fallback.SetInstanceID(shader->GetInstanceID());
        transfer.Transfer(fallback, "m_Fallback");
    }
}

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Decided at compile time: only transfers that remap references see the used shaders. For the
    // others, the data is just what the base class transfers.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        TransferUsedShaders(transfer);
}

IMPLEMENT_CLASS(Shader)
IMPLEMENT_OBJECT_SERIALIZE(Shader)
