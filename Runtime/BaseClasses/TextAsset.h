#pragma once
// TextAsset: a named asset holding a text as loaded (data files scripts read; the base of shader
// sources and script descriptions), with the slots through which subclasses take a new text and
// report the name their text declares.

#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeMacros.h"

class TextAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(TextAsset, NamedObject, 49)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TextAsset(BaseAllocator* allocator);
    ~TextAsset() override;

    void Awake(int awakeMode) override {}

    // Added slots, in slot order.
    // Stores the text; unless keepAsIs, a text that is not valid UTF-8 (up to its first zero
    // byte) keeps only its bytes 0..126.
    virtual bool SetScript(const std::string& text, bool keepAsIs);
    virtual bool SetScriptText(const std::string& text);
    // The name the text declares; empty for a plain text asset.
    virtual const std::string& GetScriptClassName() const;

    const std::string& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& pathName) { m_PathName = pathName; }

protected:
    std::string m_PathName;
    std::string m_Script;
};

DECLARE_REGISTER_CLASS(TextAsset);
