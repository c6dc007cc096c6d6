#pragma once
// Text the content build writes into generated C# sources. C# ends a line not only at a line feed
// and a carriage return but also at U+0085, U+2028 and U+2029, so each of them would end a string
// constant (a compile error) or a comment (the rest of the text compiled as code).

#include <string>

// text as a C# string literal, quotes included: every line break and control character escaped.
std::string CSharpQuote(const std::string& text);

// text for a "//" comment, which cannot hold an escape: every line break becomes a space.
std::string CSharpCommentText(const std::string& text);
