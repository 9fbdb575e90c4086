// Fills templates that come from outside (the server-parameters file, a downloaded
// page) without ever handing them to printf. A template may hold only the conversions
// its use provides, in their order, each at most once, plus "%%" for a percent sign;
// any other "%" sequence makes the template unusable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Signatures: the conversions a template may hold, in order. 's' text, 'd' a decimal
// number, 'c' one character.
inline constexpr std::string_view kTemplateText = "s";         // one %s
inline constexpr std::string_view kTemplateChar = "c";         // one %c
inline constexpr std::string_view kTemplateNumber = "d";       // one %d
inline constexpr std::string_view kTemplateSlot = "ds";        // %d then %s
inline constexpr std::string_view kTemplateTextNumber = "sd";  // %s then %d

struct CTemplateArgs {
    std::string_view text;  // for %s
    int64_t number = 0;     // for %d
    char ch = 0;            // for %c; 0 adds nothing
};

// True when `tmpl` fits `signature`: its conversions are a subsequence of it.
bool IsValidTemplate(std::string_view tmpl, std::string_view signature);
// The filled template; nullopt when it does not fit `signature`.
std::optional<std::string> FormatTemplate(std::string_view tmpl, std::string_view signature,
                                          const CTemplateArgs& args);
// The filled template cut where its %s goes: the text before it and the text after it
// (one piece when the template holds no %s). The text argument itself is left out,
// so a caller can treat the template's own text and the value differently. nullopt
// when the template does not fit `signature`.
std::optional<std::vector<std::string>> FormatTemplateAroundText(std::string_view tmpl,
                                                                 std::string_view signature,
                                                                 const CTemplateArgs& args);
// True for an address that may be opened or sent: "http://" or "https://" first (any
// letter case) and no control character or blank in it.
bool IsWebAddress(std::string_view address);
