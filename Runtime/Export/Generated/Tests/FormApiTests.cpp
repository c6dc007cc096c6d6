// Script form posts: the URL-encoded body and its single header, decoded back the way a form server
// decodes it, and a disposed request. Fixtures live in Managed/TestScripts/FormFixtures.cs.

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <gtest/gtest.h>
#include <curl/curl.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace
{
// The number of arguments takes part in the lookup, so each call must pass exactly as many as the
// fixture method declares. Managed exceptions are caught and reported as test failures.
MonoObject* CallFormFixture(const char* name, std::vector<void*> args = {})
{
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "FormFixtures");
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, static_cast<int>(args.size()))
                                          : nullptr;
    if (method == nullptr)
    {
        ADD_FAILURE() << "fixture method missing: " << name;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, args.empty() ? nullptr : args.data(), &exception);
    EXPECT_EQ(exception, nullptr) << name << " threw";
    return result;
}

// Turns a null result into the text "null", so that it cannot be mistaken for an empty string.
std::string FormText(const char* name, std::vector<void*> args = {})
{
    MonoObject* text = CallFormFixture(name, args);
    return text != nullptr ? StringFromScripting(reinterpret_cast<MonoString*>(text)) : "null";
}

MonoArray* Strings(const std::vector<std::string>& texts)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), texts.size());
    // A managed reference must be stored through this macro, because it tells the garbage
    // collector about the write.
    for (std::size_t i = 0; i < texts.size(); ++i)
        mono_array_setref(array, i, StringToScripting(texts[i]));
    return array;
}

// A form server's decoding of one value: '+' is a space, then percent escapes.
std::string FormDecode(std::string text)
{
    // Must come before the percent escapes are undone. The other way round, "%2B" would first
    // become a real plus sign and then wrongly turn into a space.
    std::replace(text.begin(), text.end(), '+', ' ');
    CURL* curl = curl_easy_init();
    int length = 0;
    // The length comes back separately because decoded bytes may include zero, which would cut a C
    // string short.
    char* decoded = curl_easy_unescape(curl, text.data(), static_cast<int>(text.size()), &length);
    std::string result(decoded, static_cast<std::size_t>(length));
    // The buffer was allocated by curl and must go back to it; the bytes have been copied by now.
    curl_free(decoded);
    curl_easy_cleanup(curl);
    return result;
}
}

TEST(FormApi, FieldsBecomeAnEscapedBodyJoinedByAmpersands)
{
    struct Case
    {
        std::vector<std::string> fields;
        const char* body;
    };
    // The fields alternate between name and value: a, 1, b, "x y" gives "a=1&b=x+y". In the third
    // case the separators inside a name are escaped, & as %26 and = as %3D, and so is a literal
    // plus, since a bare one means a space. The last case escapes both UTF-8 bytes of one
    // character.
    const Case cases[] = {
        {{"a", "1", "b", "x y"}, "a=1&b=x+y"},
        {{}, ""},
        {{"k&=", "%+\n"}, "k%26%3D=%25%2B%0A"},
        {{"t", "\xc3\xa9"}, "t=%C3%A9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormText("Body", {Strings(c.fields)}), c.body) << c.body;
    // The value is added as one byte per character; the name still goes as UTF-8.
    EXPECT_EQ(FormText("NonAsciiName"), "n%C3%A9=%E9");
}

TEST(FormApi, EveryByteValueDecodesBackAsAFormServerReadsIt)
{
    MonoArray* body = reinterpret_cast<MonoArray*>(CallFormFixture("EveryByteBody"));
    ASSERT_NE(body, nullptr);
    const std::string text(mono_array_addr(body, char, 0), static_cast<std::size_t>(GetMonoArrayLength(body)));
    // The fixture posts a single field named "v"; the value starts after these two characters.
    ASSERT_EQ(text.compare(0, 2, "v="), 0);
    // Where char is signed, bytes from 0x80 up are negative and fail the lower bound, so both ends
    // are covered.
    for (char c : text)
        EXPECT_TRUE(c > 0x20 && c < 0x7F) << "only printable ASCII travels: " << static_cast<int>(c);
    const std::string value = text.substr(2);
    // A bare ampersand or equals sign in the value would make a form server split it.
    EXPECT_EQ(value.find('&'), std::string::npos);
    EXPECT_EQ(value.find('='), std::string::npos);
    const std::string decoded = FormDecode(value);
    // Fatal, because the loop below indexes all 256 positions. Byte i must come back at position
    // i.
    ASSERT_EQ(decoded.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(static_cast<unsigned char>(decoded[static_cast<std::size_t>(i)]), i);
}

TEST(FormApi, OneContentTypeHeaderAndAnAlphanumericBoundary)
{
    // The number before the bar is the header count, followed by the header as name=value.
    EXPECT_EQ(FormText("Headers"), "1|Content-Type=application/x-www-form-urlencoded");
    const std::string boundary = FormText("Boundary");
    ASSERT_EQ(boundary.size(), 40u);
    // The cast is needed because isalnum is undefined for negative values other than EOF.
    EXPECT_TRUE(std::all_of(boundary.begin(), boundary.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        << boundary;
}

TEST(FormApi, ADisposedRequestReportsItWasCancelledAndASecondDisposeIsHarmless)
{
    EXPECT_EQ(FormText("ErrorAfterDispose", {StringToScripting("http://127.0.0.1:9/form")}),
              "WWW request was cancelled|WWW request was cancelled");
}
