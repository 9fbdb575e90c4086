// The checked formatter for templates from outside.
#include <gtest/gtest.h>

#include "quotes/checked_format.h"

namespace {

// Tests the formatter that fills templates received from outside and the check of web addresses.
// Each row pairs a template with a signature, the list of conversions it may use, and gives the
// expected text or null for a refusal. All rows share one set of arguments, and IsValidTemplate
// has to agree with FormatTemplate on every row.
struct CCase {
    const char* tmpl;
    std::string_view signature;
    const char* result;  // null: refused
};

TEST(CheckedFormat, FillsOnlyTheConversionsOfItsSignature) {
    const CTemplateArgs args{"IBM", 3, 'S'};
    // A signature fixes the kinds and the order of conversions. One may be left out, as
    // "Period=%d" does, but not repeated or swapped. Widths, precisions and length modifiers are
    // refused, and "%%" gives a plain percent sign.
    const CCase cases[] = {
        {"TICKER=%s", kTemplateText, "TICKER=IBM"},
        {"plain", kTemplateText, "plain"},
        {"100%% of %s", kTemplateText, "100% of IBM"},
        {"quote%d=%s", kTemplateSlot, "quote3=IBM"},
        {"Symbol=%s&Period=%d", kTemplateTextNumber, "Symbol=IBM&Period=3"},
        {"TYPE=%c", kTemplateChar, "TYPE=S"},
        {"%d", kTemplateNumber, "3"},
        {"Period=%d", kTemplateTextNumber, "Period=3"},  // %s left out
        {"%s%s", kTemplateText, nullptr},                // repeated
        {"%s=%d", kTemplateSlot, nullptr},               // wrong order
        {"%n", kTemplateText, nullptr},
        {"%x", kTemplateText, nullptr},
        {"%5s", kTemplateText, nullptr},
        {"%ls", kTemplateText, nullptr},
        {"%.1000000f", kTemplateText, nullptr},
        {"%d", kTemplateText, nullptr},
        {"end%", kTemplateText, nullptr},
        {"%s", kTemplateChar, nullptr},
    };
    for (const auto& c : cases) {
        const auto r = FormatTemplate(c.tmpl, c.signature, args);
        EXPECT_EQ(IsValidTemplate(c.tmpl, c.signature), c.result != nullptr) << c.tmpl;
        if (c.result) {
            ASSERT_TRUE(r.has_value()) << c.tmpl;
            EXPECT_EQ(*r, c.result);
        } else {
            EXPECT_FALSE(r.has_value()) << c.tmpl;
        }
    }
    // A text argument is never read as a template itself.
    EXPECT_EQ(*FormatTemplate("q=%s", kTemplateText, {"%s%n%%"}), "q=%s%n%%");
    // An unset character adds nothing, not even a zero byte.
    EXPECT_EQ(*FormatTemplate("T=%c", kTemplateChar, {}), "T=");
    EXPECT_EQ(*FormatTemplate("%d", kTemplateNumber, {"", -42}), "-42");
}

TEST(CheckedFormat, WebAddressesAreHttpOrHttpsOnly) {
    for (const char* ok : {"http://a.example/x?%s", "HTTPS://a.example", "https://h/p"})
        EXPECT_TRUE(IsWebAddress(ok)) << ok;
    // A scheme without a host is refused, and so are blanks or tabs anywhere and a scheme that
    // merely begins with "http".
    for (const char* bad : {"", "http://", "file:///etc/passwd", "javascript:alert(1)", "ftp://h/",
                            "http://a b", "http://a\tb", " http://a", "httpx://a"})
        EXPECT_FALSE(IsWebAddress(bad)) << bad;
}

}  // namespace
