#pragma once
// Writing JSON text for the descriptions the data build hands to the serialized-file writer.

#include <string>

// text as a JSON string literal, quotes included.
std::string JsonQuote(const std::string& text);
