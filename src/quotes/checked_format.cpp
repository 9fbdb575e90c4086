// The checked template formatter.
#include "quotes/checked_format.h"

#include <cctype>

namespace {

// Walks the template; calls `out` for literal text and `conv` for each conversion.
// False when a "%" sequence is not allowed by `signature` at that point.
template <class Literal, class Conversion>
bool Walk(std::string_view tmpl, std::string_view signature, Literal out, Conversion conv) {
    size_t next = 0;  // the first signature position still available
    for (size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] != '%') {
            out(tmpl[i]);
            continue;
        }
        if (i + 1 >= tmpl.size())
            return false;
        const char c = tmpl[++i];
        if (c == '%') {
            out('%');
            continue;
        }
        const size_t at = signature.find(c, next);
        if (at == std::string_view::npos)
            return false;
        next = at + 1;
        conv(c);
    }
    return true;
}

}  // namespace

bool IsValidTemplate(std::string_view tmpl, std::string_view signature) {
    return Walk(
        tmpl, signature, [](char) {}, [](char) {});
}

std::optional<std::string> FormatTemplate(std::string_view tmpl, std::string_view signature,
                                          const CTemplateArgs& args) {
    std::string result;
    const bool ok = Walk(
        tmpl, signature, [&](char c) { result += c; },
        [&](char c) {
            if (c == 's')
                result += args.text;
            else if (c == 'd')
                result += std::to_string(args.number);
            else if (c == 'c' && args.ch != 0)
                result += args.ch;
        });
    if (!ok)
        return std::nullopt;
    return result;
}

std::optional<std::vector<std::string>> FormatTemplateAroundText(std::string_view tmpl,
                                                                 std::string_view signature,
                                                                 const CTemplateArgs& args) {
    std::vector<std::string> pieces(1);
    const bool ok = Walk(
        tmpl, signature, [&](char c) { pieces.back() += c; },
        [&](char c) {
            if (c == 's')
                pieces.emplace_back();
            else if (c == 'd')
                pieces.back() += std::to_string(args.number);
            else if (c == 'c' && args.ch != 0)
                pieces.back() += args.ch;
        });
    if (!ok)
        return std::nullopt;
    return pieces;
}

bool IsWebAddress(std::string_view address) {
    auto startsWith = [&](std::string_view prefix) {
        if (address.size() <= prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i])
                return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://"))
        return false;
    for (const char ch : address) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}
