/*
 * Compares MakeLineBreaksCrLf with a slower reference on all 5461 strings of up to six characters
 * drawn from a letter, CR, LF and zero, so short mixes of breaks and cuts are covered without
 * picking cases by hand.
 */
#include "files/TextFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace krlc::files {
namespace {

// Written differently from the scan: cut at the zero, then turn every break
// into LF and every LF into CR LF.
std::string Reference(std::string text)
{
    text = text.substr(0, text.find('\0'));
    auto replaceAll = [&text](const std::string& from, const std::string& to) {
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
            if (text.compare(i, from.size(), from) == 0) {
                out += to;
                i += from.size();
            } else {
                out += text[i++];
            }
        }
        text = out;
    };
    // CR LF must go first: were lone CRs replaced before it, "\r\n" would become two breaks.
    // "\r\r\n" goes to "\r\n", then "\n\n", then "\r\n\r\n".
    replaceAll("\r\n", "\n");
    replaceAll("\r", "\n");
    replaceAll("\n", "\r\n");
    return text;
}

TEST(MakeLineBreaksCrLf, MatchesReferenceForEveryShortString)
{
    const char alphabet[] = {'a', '\r', '\n', '\0'};
    for (int length = 0; length <= 6; ++length) {
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= 4;
        for (int code = 0; code < combinations; ++code) {
            std::string input;
            // Reads code as base-4 digits, lowest first: length 2 and code 6 give digits 2 and 1,
            // so "\n\r".
            for (int i = 0, rest = code; i < length; ++i, rest /= 4)
                input += alphabet[rest % 4];
            ASSERT_EQ(MakeLineBreaksCrLf(input), Reference(input)) << "input " << test::Hex(input);
        }
    }
}

} // namespace
} // namespace krlc::files
