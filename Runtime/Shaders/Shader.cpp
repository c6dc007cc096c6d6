#include "Runtime/Shaders/Shader.h"

#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

std::string& GetCurrentShaderParseName()
{
    static std::string name;
    return name;
}

ShaderForm::IntShader& Shader::DefaultIntShader()
{
    static ShaderForm::IntShader defaultShader;
    return defaultShader;
}

Shader::Shader(BaseAllocator* allocator) : TextAsset(allocator), m_Shader(&DefaultIntShader()), m_NeedsParsing(false)
{
}

Shader::~Shader()
{
    DeleteOwnIntShader();
    if (!IsPersistent())
    {
        if (ScriptMapper* mapper = GetScriptMapperPtr())
            mapper->RemoveShader(this);
    }
}

void Shader::DeleteOwnIntShader()
{
    if (m_Shader != &DefaultIntShader())
        delete m_Shader;
    m_Shader = nullptr;
}

void Shader::Awake(int awakeMode)
{
    TextAsset::Awake(awakeMode);
    Parse(m_Script.data(), m_Script.size());
    AfterParse();
}

void Shader::Parse(const char* text, size_t length)
{
    m_NeedsParsing = false;
    DeleteOwnIntShader();
    GetCurrentShaderParseName() = GetName();
    m_Shader = new ShaderForm::IntShader();
    m_Shader->source.assign(text, length);
}

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_CLASS(Shader)
IMPLEMENT_OBJECT_SERIALIZE(Shader)
