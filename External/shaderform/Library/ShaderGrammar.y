/* The shader language grammar: an LALR(1) parser without error recovery that builds the
   ParserShader tree. Render state lives in a stack of state records: Category, SubShader and Pass
   each start from a copy of the enclosing state, so state commands are inherited by what follows. */

%code requires {
#include <cstdint>
#include <string>
#include <vector>

#include "External/shaderform/Library/ParserRecords.h"

struct ShaderFloatRef
{
    float value;
    int property;  /* -1: a constant */
};
struct ShaderColorRef
{
    ShaderFloatRef components[4];
    int property;  /* -1: not bound as a whole */
};
}

%code {
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "External/CoreTypes/AsciiCase.h"
#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "External/shaderform/Library/ShaderParser.h"
#include "External/shaderform/Library/ShaderScanner.h"
#include "External/shaderform/Library/ShaderFormHost.h"

using namespace ShaderForm;

int shaderform_yylex();
void shaderform_yyerror(const char* message);

namespace
{
// The parser context of the one parse in progress.
ParserShader* gShader = nullptr;
ShaderErrors* gErrors = nullptr;
int gRendererKind = 8;
std::deque<std::unique_ptr<ParserState>> gStates;
std::unique_ptr<ParserProgramList> gPendingPrograms[3];
bool gSkipSubProgram = false;

ParserState& Top()
{
    return *gStates.back();
}

void PushState()
{
    gStates.emplace_back(new ParserState(Top()));
}

void PopState()
{
    if (gStates.size() > 1)
        gStates.pop_back();
}

void ClearPendingPrograms()
{
    for (std::unique_ptr<ParserProgramList>& slot : gPendingPrograms)
        slot.reset();
}

std::string ChannelBindingError(int source, int target)
{
    return "Invalid channel binding (" + std::to_string(source) + " to " + std::to_string(target) + ")";
}

std::string TakeText(char* text)
{
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

FastPropertyName Intern(const std::string& name)
{
    return FastPropertyName(name.c_str());
}

FloatValue ToFloatValue(const ShaderFloatRef& ref)
{
    return ref.property == -1 ? FloatValue(ref.value) : FloatValue(0.0f, FastPropertyName::FromIndex(ref.property));
}

VectorValue ToVectorValue(const ShaderColorRef& ref)
{
    if (ref.property != -1)
        return VectorValue(FastPropertyName::FromIndex(ref.property));
    VectorValue value;
    for (int i = 0; i < 4; ++i)
        value[i] = ToFloatValue(ref.components[i]);
    return value;
}

// Numbers are read as floats; where one stands for an integer it is truncated, saturating at the
// integer's range (NaN is 0).
int ToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

ShaderFloatRef ConstantRef(float value)
{
    return ShaderFloatRef{value, -1};
}

ShaderFloatRef PropertyRef(char* name)
{
    return ShaderFloatRef{0.0f, Intern(TakeText(name)).index};
}

void InsertTagsKeepingPresent(ShaderTagMap& target, const ShaderTagMap& block)
{
    for (const auto& pair : block)
        target.insert(pair);
}

// Whether a sub-program written for the API named by the text runs on the renderer kind.
bool SubProgramMatchesRenderer(const std::string& api)
{
    switch (gRendererKind)
    {
        case 4:
        case 7: return true;
        case 5: return false;
        case 0: return api.find("opengl") != std::string::npos;
        case 1: return api.find("d3d9") != std::string::npos;
        case 2: return api.find("d3d11") != std::string::npos;
        case 3: return api.find("ps3") != std::string::npos;
        case 6: return api.find("xbox360") != std::string::npos;
        case 8: return api.find("gles") != std::string::npos;
        default: return false;
    }
}

void AddProgramParam(ParserProgram& program, std::vector<ParserProgramParam> ParserProgram::*list,
                     std::vector<ParserProgramParam> ParserConstBuffer::*bufferList, const std::string& name,
                     float index, int count)
{
    const ParserProgramParam param{name, ToInt(index), count};
    if (!program.constBuffers.empty())
        (program.constBuffers.back().*bufferList).push_back(param);
    else
        (program.*list).push_back(param);
}

void StoreProgram(const std::string& type, ParserProgramList* list)
{
    std::unique_ptr<ParserProgramList> programs(list);
    int slot = 0;
    if (type == "vp")
        slot = 1;
    else if (type == "fp")
        slot = 2;
    else
    {
        gErrors->Add("Shader program had errors", GetCurrentShaderLine(), false);
        return;
    }
    if (gPendingPrograms[slot])
        gErrors->Add("Shader program of type '" + type + "' already exists", GetCurrentShaderLine(),
                     false);
    gPendingPrograms[slot] = std::move(programs);
}

uint32_t MakeCombiner(int scale, int operandA, int operation, int operandB)
{
    return (uint32_t(scale & 0xFF) << 24) | (uint32_t(operandA & 0xFF) << 16) | (uint32_t(operation & 0xFF) << 8) |
           uint32_t(operandB & 0xFF);
}
}  // namespace
}

%define api.prefix {shaderform_yy}
%define api.token.prefix {TOK_}
%define parse.error simple
%define parse.trace

%union {
    int ival;
    float fval;
    char* sval;
    ShaderFloatRef floatRef;
    ShaderColorRef color;
    float vec4[4];
    ShaderForm::ParserTextureDefault* textureDefault;
    ShaderForm::ParserBasePass* pass;
    ShaderForm::ParserGrabPass* grabPass;
    std::vector<std::unique_ptr<ShaderForm::ParserBasePass>>* passList;
    ShaderForm::TextureBinding* stage;
    std::vector<ShaderForm::TextureBinding>* stages;
    ShaderTagMap* tags;
    ShaderForm::ParserProgramList* programs;
    ShaderForm::ParserProgram* program;
}

%token SHADER PROPERTIES FLOAT RANGE VECTOR COLOR SUBSHADER CATEGORY FALLBACK DEPENDENCY TAGS LOD NAME
%token PASS GRABPASS USEPASS ON OFF LIGHTING SEPARATESPECULAR MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION
%token SHININESS COLORMATERIAL ZWRITE ZTEST ALPHATEST ALPHATOMASK COLORMASK CULL OFFSET BLEND FOG
%token BINDCHANNELS BIND MATRIX SETTEXTURE PROGRAM SUBPROGRAM KEYWORDS CONSTBUFFER BINDCB
%token MODE DENSITY CONSTANTCOLOR COMBINE ONE DOUBLE QUAD LERP DOT3 DOT3RGBA LIGHTMAPMODE TEXGEN
%token <ival> CULL_MODE BLEND_FACTOR TEXTURE_DIMENSION COMPARE_FUNCTION COLOR_MASK FOG_MODE
%token <ival> COLOR_MATERIAL_MODE COMBINER_SOURCE TEXGEN_MODE CHANNEL
%token <sval> BRACKET_NAME IDENTIFIER STRING
%token <fval> NUMBER

%type <ival> switch operand scale operation combiner keyword_strings
%type <floatRef> float_ref
%type <color> color_value
%type <vec4> default_vector
%type <textureDefault> texture_options
%type <pass> pass_item
%type <grabPass> grab_pass_items
%type <passList> pass_list
%type <stage> texture_stage stage_items
%type <stages> texture_stages
%type <tags> tag_pairs
%type <programs> subprograms
%type <program> subprogram subprogram_items

%destructor { std::free($$); } <sval>
%destructor { delete $$; } <textureDefault> <pass> <grabPass> <passList> <stage> <stages> <tags> <programs> <program>

%start shader

%%

shader
    : SHADER STRING
        {
            gShader->name = TakeText($2);
            $2 = nullptr;
            GetCurrentShaderParseName() = gShader->name;
        }
      '{' properties_opt shader_items '}'
    ;

properties_opt
    : %empty
    | PROPERTIES '{' property_list '}'
    ;

property_list
    : %empty
    | property_list property
    ;

property
    : IDENTIFIER '(' STRING ',' COLOR ')' '=' default_vector
        { ParserProperty p; p.name = TakeText($1); p.description = TakeText($3); p.type = kPropColor;
          std::memcpy(p.values, $8, sizeof(p.values)); gShader->properties.push_back(p); }
    | IDENTIFIER '(' STRING ',' VECTOR ')' '=' default_vector
        { ParserProperty p; p.name = TakeText($1); p.description = TakeText($3); p.type = kPropVector;
          std::memcpy(p.values, $8, sizeof(p.values)); gShader->properties.push_back(p); }
    | IDENTIFIER '(' STRING ',' FLOAT ')' '=' default_vector
        { ParserProperty p; p.name = TakeText($1); p.description = TakeText($3); p.type = kPropVector;
          std::memcpy(p.values, $8, sizeof(p.values)); gShader->properties.push_back(p); }
    | IDENTIFIER '(' STRING ',' FLOAT ')' '=' NUMBER
        { ParserProperty p; p.name = TakeText($1); p.description = TakeText($3); p.type = kPropFloat;
          p.values[0] = $8; gShader->properties.push_back(p); }
    | IDENTIFIER '(' STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        { ParserProperty p; p.name = TakeText($1); p.description = TakeText($3); p.type = kPropRange;
          p.values[0] = $13; p.values[1] = $7; p.values[2] = $9; gShader->properties.push_back(p); }
    | IDENTIFIER '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING
        { ParserProperty p; p.name = TakeText($1); p.description = TakeText($3); p.type = kPropTexture;
          p.texture.dimension = $5; p.texture.defaultTextureName = TakeText($8); gShader->properties.push_back(p); }
    | IDENTIFIER '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING '{' texture_options '}'
        { ParserProperty p; p.name = TakeText($1); p.description = TakeText($3); p.type = kPropTexture;
          p.texture = *$10; delete $10; p.texture.dimension = $5; p.texture.defaultTextureName = TakeText($8);
          gShader->properties.push_back(p); }
    ;

default_vector
    : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$[0] = $2; $$[1] = $4; $$[2] = $6; $$[3] = $8; }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')' { $$[0] = $2; $$[1] = $4; $$[2] = $6; $$[3] = 1.0f; }
    ;

texture_options
    : %empty { $$ = new ParserTextureDefault(); }
    | texture_options TEXTURE_DIMENSION { $$ = $1; $$->dimension = $2; }
    | texture_options TEXGEN TEXGEN_MODE { $$ = $1; $$->texGen = $3; }
    | texture_options MATRIX BRACKET_NAME { $$ = $1; $$->matrixName = TakeText($3); }
    | texture_options LIGHTMAPMODE { $$ = $1; }
    ;

shader_items
    : %empty
    | shader_items category
    | shader_items subshader
    | shader_items fallback_item
    ;

category
    : CATEGORY '{' { PushState(); } state_commands shader_items '}' { PopState(); }
    ;

subshader
    : SUBSHADER '{' { PushState(); } pass_list '}'
        {
            std::unique_ptr<ParserSubShader> subShader(new ParserSubShader());
            subShader->passes = std::move(*$4);
            delete $4;
            subShader->tags = Top().tags;
            subShader->lod = Top().lod;
            gShader->subShaders.push_back(std::move(subShader));
            PopState();
        }
    ;

fallback_item
    : FALLBACK STRING { gShader->fallbackName = TakeText($2); }
    | FALLBACK STRING ',' NUMBER { gShader->fallbackName = TakeText($2); }
    | FALLBACK OFF { gShader->fallbackOff = true; }
    | DEPENDENCY STRING '=' STRING
        { std::string name = TakeText($2); gShader->dependencies.emplace_back(name, TakeText($4)); }
    ;

pass_list
    : state_commands pass_item { $$ = new std::vector<std::unique_ptr<ParserBasePass>>(); $$->emplace_back($2); }
    | pass_list state_commands pass_item { $$ = $1; $$->emplace_back($3); }
    ;

pass_item
    : PASS '{' { PushState(); ClearPendingPrograms(); } state_commands texture_stages '}'
        {
            ParserPass* pass = new ParserPass();
            pass->state = Top();
            for (int slot = 0; slot < 3; ++slot)
                pass->programs[slot] = std::move(gPendingPrograms[slot]);
            pass->stages = std::move(*$5);
            delete $5;
            PopState();
            $$ = pass;
        }
    | GRABPASS '{' grab_pass_items '}' { $$ = $3; }
    | USEPASS STRING { $$ = new ParserUsePass(TakeText($2)); }
    ;

grab_pass_items
    : %empty { $$ = new ParserGrabPass(); }
    | grab_pass_items TAGS '{' tag_pairs '}' { $$ = $1; InsertTagsKeepingPresent($$->tags, *$4); delete $4; }
    | grab_pass_items NAME STRING { $$ = $1; $$->name = ToUpperString(TakeText($3)); }
    ;

tag_pairs
    : %empty { $$ = new ShaderTagMap(); }
    | tag_pairs IDENTIFIER '=' IDENTIFIER
        { $$ = $1; const int tag = GetShaderTagID(TakeText($2)); (*$$)[tag] = GetShaderTagID(TakeText($4)); }
    | tag_pairs STRING '=' STRING
        { $$ = $1; const int tag = GetShaderTagID(TakeText($2)); (*$$)[tag] = GetShaderTagID(TakeText($4)); }
    ;

state_commands
    : %empty
    | state_commands state_command
    ;

state_command
    : LOD NUMBER { Top().lod = ToInt($2); }
    | NAME STRING { Top().name = ToUpperString(TakeText($2)); }
    | TAGS '{' tag_pairs '}' { InsertTagsKeepingPresent(Top().tags, *$3); delete $3; }
    | BINDCHANNELS '{' bind_list '}'
    | MATERIAL '{' material_items '}'
    | FOG '{' fog_items '}'
    | COLOR color_value { Top().color = ToVectorValue($2); }
    | LIGHTING switch { Top().lighting = uint8_t($2); }
    | ALPHATOMASK switch { Top().alphaToMask = uint8_t($2); }
    | ZWRITE switch { Top().depthWrite = uint8_t($2); }
    | SEPARATESPECULAR switch { Top().separateSpecular = uint8_t($2); }
    | ZTEST COMPARE_FUNCTION { Top().depthFunc = $2; }
    | ZTEST OFF { Top().depthFunc = 0; }
    | ALPHATEST COMPARE_FUNCTION float_ref { Top().alphaTestFunc = $2; Top().alphaTestRef = ToFloatValue($3); }
    | ALPHATEST OFF { Top().alphaTestFunc = 0; }
    | COLORMATERIAL COLOR_MATERIAL_MODE { Top().colorMaterialMode = $2; }
    | COLORMASK COLOR_MASK { Top().colorMask = $2; }
    | CULL CULL_MODE { Top().cullMode = $2; }
    | CULL OFF { Top().cullMode = 0; }
    | BLEND BLEND_FACTOR BLEND_FACTOR
        { Top().srcBlend = Top().srcBlendAlpha = $2; Top().dstBlend = Top().dstBlendAlpha = $3; }
    | BLEND BLEND_FACTOR BLEND_FACTOR ',' BLEND_FACTOR BLEND_FACTOR
        { Top().srcBlend = $2; Top().dstBlend = $3; Top().srcBlendAlpha = $5; Top().dstBlendAlpha = $6; }
    | BLEND OFF { Top().srcBlend = 1; Top().dstBlend = 0; Top().srcBlendAlpha = 1; Top().dstBlendAlpha = 0; }
    | OFFSET NUMBER ',' NUMBER { Top().offsetFactor = $2; Top().offsetUnits = $4; }
    | PROGRAM STRING '{' subprograms '}' { StoreProgram(TakeText($2), $4); }
    ;

bind_list
    : bind_item
    | bind_list bind_item
    ;

bind_item
    : BIND STRING ',' CHANNEL
        {
            const int source = GetShaderChannelFromName(TakeText($2));
            if (CheckChannelBinding(source, $4, *gErrors))
                Top().bindings.Add(source, $4);
        }
    ;

material_items
    : %empty
    | material_items AMBIENT color_value { Top().ambient = ToVectorValue($3); }
    | material_items DIFFUSE color_value { Top().diffuse = ToVectorValue($3); }
    | material_items SPECULAR color_value { Top().specular = ToVectorValue($3); }
    | material_items EMISSION color_value { Top().emission = ToVectorValue($3); }
    | material_items SHININESS float_ref { Top().shininess = ToFloatValue($3); }
    ;

fog_items
    : %empty
    | fog_items COLOR color_value { Top().fogColor = ToVectorValue($3); }
    | fog_items MODE FOG_MODE { Top().fogMode = $3; }
    | fog_items DENSITY float_ref { Top().fogDensity = ToFloatValue($3); }
    | fog_items RANGE float_ref ',' float_ref { Top().fogStart = ToFloatValue($3); Top().fogEnd = ToFloatValue($5); }
    ;

texture_stages
    : %empty { $$ = new std::vector<TextureBinding>(); }
    | texture_stages texture_stage { $$ = $1; $$->push_back(*$2); delete $2; }
    ;

texture_stage
    : SETTEXTURE BRACKET_NAME { $$ = new TextureBinding(); $$->texName = Intern(TakeText($2)); }
    | SETTEXTURE BRACKET_NAME '{' stage_items '}' { $$ = $4; $$->texName = Intern(TakeText($2)); }
    ;

stage_items
    : %empty { $$ = new TextureBinding(); }
    | stage_items CONSTANTCOLOR color_value
        { $$ = $1; $$->constantColor = ToVectorValue($3); $$->hasConstantColor = true; }
    | stage_items COMBINE combiner { $$ = $1; $$->colorCombiner = $$->alphaCombiner = uint32_t($3); }
    | stage_items COMBINE combiner ',' combiner
        { $$ = $1; $$->colorCombiner = uint32_t($3); $$->alphaCombiner = uint32_t($5) | 0x40004u; }
    | stage_items MATRIX BRACKET_NAME { $$ = $1; $$->matrixName = Intern(TakeText($3)); }
    ;

combiner
    : operand scale { $$ = int(MakeCombiner($2, $1, 0, 0)); }
    | operand '*' operand scale { $$ = int(MakeCombiner($4, $1, 1, $3)); }
    | operand operation operand scale { $$ = int(MakeCombiner($4, $1, $2, $3)); }
    | operand '*' operand '+' operand scale { $$ = int(MakeCombiner($6, $1, 0xA0 | ($3 & 0x1F), $5)); }
    | operand '*' operand '+' '-' operand scale { $$ = int(MakeCombiner($7, $1, 0xC0 | ($3 & 0x1F), $6)); }
    | operand '*' operand '-' operand scale { $$ = int(MakeCombiner($6, $1, 0xE0 | ($3 & 0x1F), $5)); }
    ;

operation
    : '+' { $$ = 2; }
    | '+' '-' { $$ = 3; }
    | '-' { $$ = 4; }
    | DOT3 { $$ = 6; }
    | DOT3RGBA { $$ = 7; }
    | LERP '(' COMBINER_SOURCE ')' { $$ = 0x80 | $3; }
    ;

operand
    : COMBINER_SOURCE { $$ = $1; }
    | ONE '-' COMBINER_SOURCE { $$ = $3 | 8; }
    ;

scale
    : %empty { $$ = 1; }
    | DOUBLE { $$ = 2; }
    | QUAD { $$ = 4; }
    ;

switch
    : ON { $$ = 1; }
    | OFF { $$ = 0; }
    ;

float_ref
    : NUMBER { $$ = ConstantRef($1); }
    | BRACKET_NAME { $$ = PropertyRef($1); }
    ;

color_value
    : '(' float_ref ',' float_ref ',' float_ref ',' float_ref ')'
        { $$.components[0] = $2; $$.components[1] = $4; $$.components[2] = $6; $$.components[3] = $8; $$.property = -1; }
    | '(' float_ref ',' float_ref ',' float_ref ')'
        { $$.components[0] = $2; $$.components[1] = $4; $$.components[2] = $6; $$.components[3] = ConstantRef(1.0f);
          $$.property = -1; }
    | BRACKET_NAME
        { for (int i = 0; i < 4; ++i) $$.components[i] = ConstantRef(0.0f); $$.property = Intern(TakeText($1)).index; }
    ;

subprograms
    : %empty { $$ = new ParserProgramList(); }
    | subprograms subprogram { $$ = $1; if ($2) $$->emplace_back($2); }
    ;

subprogram
    : SUBPROGRAM STRING '{' { gSkipSubProgram = !SubProgramMatchesRenderer(TakeText($2)); $2 = nullptr; } subprogram_items '}'
        {
            $$ = gSkipSubProgram ? nullptr : $5;
            if (gSkipSubProgram)
                delete $5;
            gSkipSubProgram = false;
        }
    | SUBPROGRAM '{' subprogram_items '}' { $$ = $3; }
    ;

subprogram_items
    : %empty { $$ = new ParserProgram(); }
    | subprogram_items STRING { $$ = $1; $$->text = TakeText($2); }
    | subprogram_items BIND STRING CHANNEL
        {
            $$ = $1;
            const int source = GetShaderChannelFromName(TakeText($3));
            if (source < 0)
                gErrors->Add(ChannelBindingError(source, $4), 0, false);
            else
                $$->bindings.Add(source, $4);
        }
    | subprogram_items FLOAT NUMBER BRACKET_NAME
        { $$ = $1; AddProgramParam(*$$, &ParserProgram::values, &ParserConstBuffer::values, TakeText($4), $3, 1); }
    | subprogram_items VECTOR NUMBER BRACKET_NAME
        { $$ = $1; AddProgramParam(*$$, &ParserProgram::values, &ParserConstBuffer::values, TakeText($4), $3, 4); }
    | subprogram_items MATRIX NUMBER BRACKET_NAME
        { $$ = $1; AddProgramParam(*$$, &ParserProgram::matrices, &ParserConstBuffer::matrices, TakeText($4), $3, 4); }
    | subprogram_items MATRIX NUMBER BRACKET_NAME NUMBER
        { $$ = $1; AddProgramParam(*$$, &ParserProgram::matrices, &ParserConstBuffer::matrices, TakeText($4), $3,
                                   ToInt($5)); }
    | subprogram_items SETTEXTURE NUMBER BRACKET_NAME TEXTURE_DIMENSION
        { $$ = $1; $$->textures.push_back(ParserProgramParam{TakeText($4), ToInt($3), $5}); }
    | subprogram_items SETTEXTURE BRACKET_NAME TEXTURE_DIMENSION
        { $$ = $1; $$->textures.push_back(ParserProgramParam{TakeText($3), int($$->textures.size()), $4}); }
    | subprogram_items KEYWORDS '{' keyword_strings '}' { $$ = $1; $$->keywordMask = uint32_t($4); }
    | subprogram_items CONSTBUFFER STRING NUMBER
        { $$ = $1; ParserConstBuffer buffer; buffer.name = TakeText($3); buffer.size = ToInt($4);
          $$->constBuffers.push_back(buffer); }
    | subprogram_items BINDCB STRING NUMBER
        { $$ = $1; std::string name = TakeText($3); $$->constBufferBindings.emplace_back(name, ToInt($4)); }
    ;

keyword_strings
    : %empty { $$ = 0; }
    | keyword_strings STRING
        {
            const std::string name = TakeText($2);
            // Keywords of sub-programs for other renderers never take a bit.
            const int keyword = gSkipSubProgram ? -1 : GetOrCreateShaderKeyword(name.c_str());
            $$ = int(uint32_t($1) | ((keyword >= 0 && keyword < 32) ? (1u << keyword) : 0u));
        }
    ;

%%

void shaderform_yyerror(const char* message)
{
    ReportShaderParseError(message);
}

const char* ShaderForm::GetShaderTokenName(int token)
{
    return yysymbol_name(YYTRANSLATE(token));
}

void ShaderForm::ParserState::SetDefaults()
{
    *this = ParserState();
    fogStart = FloatValue(0.0f, FastPropertyName("vemta_FogStart"));
    fogEnd = FloatValue(0.0f, FastPropertyName("vemta_FogEnd"));
    fogDensity = FloatValue(0.0f, FastPropertyName("vemta_FogDensity"));
    fogColor = VectorValue(FastPropertyName("vemta_FogColor"));
    color = diffuse = ambient = specular = emission = VectorValue(0, 0, 0, 1);
}

std::string& GetCurrentShaderParseName()
{
    static std::string name;
    return name;
}

namespace ShaderForm
{
bool CheckChannelBinding(int source, int target, ShaderErrors& errors)
{
    bool valid = false;
    if (source >= 0 && source < kShaderChannelCount)
    {
        if (target >= 13 && target <= 28)
            valid = true;
        else if (source == kShaderChannelVertex)
            valid = target == 1;
        else if (source == kShaderChannelNormal)
            valid = target == 3;
        else if (source == kShaderChannelColor)
            valid = target == 2;
        else
            valid = target >= 4 && target <= 12;
    }
    if (!valid)
        errors.Add(ChannelBindingError(source, target), 0, false);
    return valid;
}

ParserShader* ParseShaderText(const char* text, size_t length, int rendererKind, ShaderErrors& errors)
{
    gRendererKind = rendererKind;
    gStates.clear();
    gStates.emplace_back(new ParserState());
    gStates.back()->SetDefaults();
    SetCurrentShaderErrors(&errors);
    gErrors = &errors;
    GetCurrentShaderParseName().clear();
    std::unique_ptr<ParserShader> shader(new ParserShader());
    gShader = shader.get();
    gSkipSubProgram = false;

    ScanShaderText(text, length);
    const int result = shaderform_yyparse();
    EndShaderScan();

    gShader = nullptr;
    gErrors = nullptr;
    SetCurrentShaderErrors(nullptr);
    gStates.clear();
    ClearPendingPrograms();
    return result == 0 ? shader.release() : nullptr;
}
}  // namespace ShaderForm
