/*
 * Builds pseudo-random Russian prose of an exact byte count. The word list is encoded to
 * Windows-1251 first, one byte a character, so that byte counts serve as column counts. A writer
 * then adds whole paragraphs, made of sentences, made of decorated words, until the text is long
 * enough, and cuts it to length. All choices draw on one random engine, so adding, removing or
 * reordering a draw changes the text that follows for the same seed.
 */
#include "RussianText.h"

#include "recoding/Windows1251.h"

#include <array>
#include <random>
#include <string_view>
#include <vector>

namespace krlc::bench {
namespace {

// Frequent words first, so that picking with a skewed index reads like prose.
constexpr std::u16string_view Words[] = {
    u"и", u"в", u"не", u"на", u"я", u"что", u"он", u"с", u"как", u"а", u"то", u"это", u"она",
    u"по", u"но", u"они", u"к", u"у", u"же", u"вы", u"за", u"бы", u"так", u"мы", u"от",
    u"его", u"было", u"всё", u"её", u"только", u"мне", u"уже", u"когда", u"ещё", u"вот",
    u"был", u"из", u"нет", u"если", u"или", u"даже", u"тогда", u"потом", u"очень", u"себя",
    u"время", u"человек", u"рука", u"дело", u"жизнь", u"день", u"глаз", u"голова", u"сторона",
    u"дом", u"слово", u"место", u"лицо", u"друг", u"дверь", u"земля", u"город", u"вода",
    u"ночь", u"дорога", u"камень", u"огонь", u"подземелье", u"замок", u"стена", u"тьма",
    u"свет", u"книга", u"ключ", u"меч", u"щит", u"зелье", u"золото", u"враг", u"чудовище",
    u"маг", u"воин", u"король", u"шёпот", u"ярость", u"объявление", u"съезд", u"подъём",
    u"выход", u"сказать", u"говорить", u"знать", u"стать", u"видеть", u"хотеть", u"идти",
    u"найти", u"открыть", u"взять", u"ждать", u"искать", u"бежать", u"спросить", u"ответить",
    u"понимать", u"помнить", u"новый", u"старый", u"большой", u"маленький", u"тёмный",
    u"холодный", u"последний", u"первый", u"длинный", u"тяжёлый", u"странный", u"живой",
    u"мёртвый", u"тихо", u"быстро", u"снова", u"вдруг", u"здесь", u"там", u"никогда",
    u"всегда", u"почему", u"зачем", u"который", u"свой", u"весь", u"этот", u"тот", u"один",
    u"два", u"три", u"йод", u"эхо", u"юг", u"ясный", u"цепь", u"фонарь", u"хижина",
    u"чаша", u"шаг", u"щель", u"гном", u"тролль", u"эльф", u"Аваллон", u"Британия",
};

std::vector<std::string> EncodedWords()
{
    std::vector<std::string> words;
    for (std::u16string_view word : Words) {
        std::string encoded;
        // A character without a Windows-1251 code would become a question mark, which keeps one
        // byte per character.
        for (char16_t c : word)
            encoded += char(windows1251::FromUnicode(c).value_or('?'));
        words.push_back(encoded);
    }
    return words;
}

// Lower case lies 0x20 above upper case, so и (0xE8) becomes И (0xC8); ё lies outside that range.
// Digits and capitals pass unchanged. The unsigned view matters: as a signed char, 0xE8 would be
// negative and fail the comparison.
void Capitalise(std::string& word)
{
    auto& first = reinterpret_cast<unsigned char&>(word[0]);
    if (first >= 0xE0)
        first -= 0x20; // а-я -> А-Я
    else if (first == 0xB8)
        first = 0xA8; // ё -> Ё
}

constexpr char Dash = char(0x97);         // —
constexpr char Ellipsis = char(0x85);     // …
constexpr char OpenQuote = char(0xAB);    // «
constexpr char CloseQuote = char(0xBB);   // »

// Good for one text: Write moves the result out.
class ProseWriter {
public:
    ProseWriter(std::size_t length, std::uint32_t seed) : random_(seed), length_(length)
    {
        text_.reserve(length + 256);
    }

    std::string Write()
    {
        while (text_.size() < length_)
            Paragraph();
        // The last paragraph usually overshoots, so the cut may fall inside a word or a line end.
        text_.resize(length_);
        return std::move(text_);
    }

private:
    // Both bounds are inclusive, hence n - 1; n must be at least 1, as 0 would wrap round.
    std::size_t Below(std::size_t n)
    {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    bool OneIn(std::size_t n) { return Below(n) == 0; }

    std::string Word()
    {
        // Squaring a uniform draw favours the frequent words at the front.
        const double u = std::uniform_real_distribution<double>(0, 1)(random_);
        // A draw of 0.5 gives 0.25, so half of the picks come from the first quarter of the list.
        return words_[std::size_t(u * u * double(words_.size()))];
    }

    void Paragraph()
    {
        const std::size_t sentences = 2 + Below(6);
        for (std::size_t s = 0; s < sentences; ++s)
            Sentence();
        text_ += "\r\n\r\n";
        column_ = 0;
    }

    void Sentence()
    {
        const std::size_t words = 3 + Below(12);
        const bool quoted = OneIn(10);
        for (std::size_t w = 0; w < words; ++w) {
            std::string word = OneIn(40) ? std::to_string(Below(2000)) : Word();
            if (w == 0) {
                // Before the quote is added, since only the first byte is raised.
                Capitalise(word);
                if (quoted)
                    word = OpenQuote + word;
            }
            if (w + 1 == words) {
                if (quoted)
                    word += CloseQuote;
                word += std::array{'.', '.', '.', '.', '!', '?', Ellipsis}[Below(7)];
            } else if (OneIn(7)) {
                word += ',';
            } else if (OneIn(25)) {
                // Joined to its word, so a line break cannot put the dash at the start of a line.
                word += std::string(" ") + Dash;
            }
            Put(word);
        }
    }

    // Words separated by spaces, lines broken before 72 columns.
    void Put(const std::string& word)
    {
        // The 1 is the space before the word: at column 65 a word of 6 makes 72 and stays, one of
        // 7 goes to the next line.
        if (column_ > 0 && column_ + 1 + word.size() > 72) {
            text_ += "\r\n";
            column_ = 0;
        } else if (column_ > 0) {
            text_ += ' ';
            ++column_;
        }
        text_ += word;
        column_ += word.size();
    }

    const std::vector<std::string> words_ = EncodedWords();
    std::mt19937 random_;
    std::size_t length_;
    std::string text_;
    std::size_t column_ = 0;
};

} // namespace

std::string RussianText(std::size_t length, std::uint32_t seed)
{
    return ProseWriter(length, seed).Write();
}

} // namespace krlc::bench
