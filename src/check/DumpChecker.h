// The check of a dump of the game's string file, the text that unpack writes
// and pack reads: each string is checked as the game gets it, its escapes
// (\n, \r, \t, \\) undone and its markup (\m, @GS8, ...) understood, and each
// finding stands at the line and column of the dump where its character is
// written. The block lines, string numbers and header are the dump's layout,
// never findings; a fault in that layout is one, in the words pack uses.
#pragma once

#include "text/CharacterReader.h"
#include "TextChecker.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace krlc::check {

// Whether a text is a dump, by its first line that is not blank: the header
// ("strings.pak: 122 string blocks.") or a block line ("block: 0001; 512
// strings."). `start` is the text read so far, all of it when `atEnd`;
// nothing means that line has not ended yet: read more.
std::optional<bool> LooksLikeDump(std::string_view start, text::TextEncoding encoding, bool atEnd);

// The check of a dump as it arrives, piece by piece, in two passes over the
// text: memory for one line, whatever the dump's size. The findings come in
// dump order, but a header or block line whose count is wrong is known only
// at the end of the dump or block: DumpLayoutPass reads the text once for
// those, and DumpChecker then reads it again and checks it.
class DumpLayoutPass {
public:
    explicit DumpLayoutPass(text::TextEncoding encoding);
    ~DumpLayoutPass();

    // The next piece; false at invalid UTF-8 (Error() tells what and where).
    bool Read(std::string_view piece);
    // After the last piece; false when the text is not valid UTF-8.
    bool Finish();
    const text::TextError& Error() const noexcept { return error_; }

    // After Finish: the faults of the counts, in dump order, for DumpChecker.
    std::vector<Finding> TakeCountFaults();

private:
    struct State;
    std::unique_ptr<State> state_;
    text::TextError error_;
    std::vector<Finding> countFaults_;
};

class DumpChecker {
public:
    // `countFaults`: what DumpLayoutPass found in the same text.
    DumpChecker(text::TextEncoding encoding, const StringCheck& how, std::vector<Finding> countFaults);
    ~DumpChecker();

    // Called with the findings so far whenever they are many, within a
    // line too: it takes them out of the vector. Without it a line of
    // megabytes would hold all its findings.
    void SetFlush(std::function<void(std::vector<Finding>&)> flush) { flush_ = std::move(flush); }

    // Judges each string where the game shows its block, with these fonts
    // (which must outlive the checker), in place of the one check given.
    void JudgeWhereShown(const GameFonts& fonts) noexcept { game_ = &fonts; }

    // Checks the next piece and appends the findings of the lines it ended.
    // False at invalid UTF-8, which DumpLayoutPass found before, unless the
    // text changed between the passes.
    bool Check(std::string_view piece, std::vector<Finding>& findings);
    // After the last piece: the findings of the last line.
    bool Finish(std::vector<Finding>& findings);
    const text::TextError& Error() const noexcept { return error_; }

private:
    bool Take(std::string_view piece, bool last, std::vector<Finding>& findings);
    void Add(Finding finding, std::vector<Finding>& findings);

    struct State;
    std::unique_ptr<State> state_;
    StringCheck how_;
    const GameFonts* game_ = nullptr;
    std::function<void(std::vector<Finding>&)> flush_;
    std::vector<Finding> countFaults_;
    std::size_t nextCountFault_ = 0;
    text::TextError error_;
};

struct DumpCheckResult {
    std::vector<Finding> findings;  // in dump order
    std::optional<text::TextError> error; // invalid UTF-8: nothing was checked
};

// Checks a whole dump in `encoding`, both passes at once.
DumpCheckResult CheckDump(std::string_view text, text::TextEncoding encoding, const StringCheck& how,
                          const GameFonts* game = nullptr);

} // namespace krlc::check
