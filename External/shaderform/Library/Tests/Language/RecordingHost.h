#pragma once
// Test support: a language host that records every error it is handed, installed for its lifetime.

#include <string>
#include <vector>

#include "External/shaderform/Library/ShaderFormHost.h"

class RecordingHost : public ShaderForm::Host
{
public:
    struct Report
    {
        std::string message;
        std::string file;
        int line;
    };

    RecordingHost() : m_Previous(ShaderForm::GetHost()) { ShaderForm::SetHost(this); }
    ~RecordingHost() override { ShaderForm::SetHost(m_Previous); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    void ReportError(const std::string& message, const char* file, int line) override
    {
        reports.push_back({message, file, line});
    }

    std::vector<Report> reports;

private:
    ShaderForm::Host* m_Previous;
};
