/*
 * Decodes and encodes 4-bit pixels stored as a stream of nibbles in which repeats and literal runs
 * take turns, beginning with a repeat. Both directions keep the turn in a flag that flips after
 * each step, so a step with no repeat needs a marker of its own. For example, pixels 7 7 7 7 1 5
 * become the nibbles 4 7 2 1 5: four times 7, then a run of two. Counts share one variable-length
 * form, and packing into bytes is a separate step after encoding.
 */
#include "RunLength.h"

#include "i18n/Translate.h"

namespace krlc::game {
namespace {

class NibbleReader {
public:
    // count may be odd, and data must have at least half as many bytes, rounded up; Next checks
    // only the count.
    NibbleReader(std::string_view data, std::size_t count) : data_(data), count_(count) {}

    bool Next(std::uint8_t& nibble)
    {
        if (at_ >= count_)
            return false;
        const auto byte = std::uint8_t(data_[at_ / 2]);
        nibble = at_ % 2 == 0 ? byte >> 4 : byte & 0x0F;
        ++at_;
        return true;
    }

    // Zeros announce a longer form: 5 is one nibble, 0 1 4 is 20 (hex 14), and 0 0 0 1 2 C is 300
    // (hex 12C). Six zeros give 0. False means that the nibbles ran out partway.
    bool Count(std::size_t& count)
    {
        std::uint8_t a = 0, b = 0, c = 0;
        if (!Next(a))
            return false;
        if (a != 0) {
            count = a;
            return true;
        }
        if (!Next(a) || !Next(b))
            return false;
        count = std::size_t(a) << 4 | b;
        if (count != 0)
            return true;
        if (!Next(a) || !Next(b) || !Next(c))
            return false;
        count = std::size_t(a) << 8 | std::size_t(b) << 4 | c;
        return true;
    }

    std::size_t At() const { return at_; }

private:
    std::string_view data_;
    std::size_t count_;
    std::size_t at_ = 0;
};

// Writes the form NibbleReader::Count reads. The count has to be from 1 to 4095: a lone 0 would be
// read as the start of a longer form, and the last form has room for 12 bits.
void AppendCount(std::vector<std::uint8_t>& out, std::size_t count)
{
    if (count < 16) {
        out.push_back(std::uint8_t(count));
    } else if (count < 256) {
        out.insert(out.end(), {0, std::uint8_t(count >> 4), std::uint8_t(count & 0x0F)});
    } else {
        out.insert(out.end(), {0, 0, 0, std::uint8_t(count >> 8), std::uint8_t(count >> 4 & 0x0F),
                               std::uint8_t(count & 0x0F)});
    }
}

// How many pixels from `at` have the value of the one there.
std::size_t SameFrom(std::span<const std::uint8_t> pixels, std::size_t at)
{
    std::size_t end = at;
    while (end < pixels.size() && pixels[end] == pixels[at])
        ++end;
    return end - at;
}

// A repeat pays off from three pixels on: its count and its nibble. Inside a
// run it also costs the next run's count: it pays off from six.
constexpr std::size_t ShortestRepeat = 3;
constexpr std::size_t ShortestRepeatInARun = 6;

} // namespace

RunLengthPixels DecodeRunLength(std::string_view data, std::size_t nibbleCount, std::size_t pixelCount)
{
    RunLengthPixels result;
    if (nibbleCount > data.size() * 2) {
        result.error = i18n::Fill(i18n::Tr("its size says %1 nibbles, but only %2 are there"),
                                  {std::to_string(nibbleCount), std::to_string(data.size() * 2)});
        return result;
    }
    NibbleReader in(data, nibbleCount);
    std::vector<std::uint8_t>& out = result.pixels;
    out.reserve(pixelCount);
    auto endsEarly = [&] {
        result.error = i18n::Fill(i18n::Tr("its run-length data ends after %1 nibbles, with %2 of its %3 pixels"),
                                  {std::to_string(in.At()), std::to_string(out.size()), std::to_string(pixelCount)});
        // Cleared only after the message is built, because out is this same vector and its size is
        // quoted there.
        result.pixels.clear();
        return result;
    };
    auto tooMany = [&](std::size_t count) {
        result.error = i18n::Fill(i18n::Tr("a record of its run-length data at nibble %1 claims %2 pixels after the "
                                           "first %3, more than the %4 the picture holds"),
                                  {std::to_string(in.At()), std::to_string(count), std::to_string(out.size()),
                                   std::to_string(pixelCount)});
        result.pixels.clear();
        return result;
    };
    // One repeat record: its count and nibble.
    auto repeat = [&](std::size_t count) {
        std::uint8_t nibble = 0;
        if (!in.Next(nibble))
            return false;
        out.insert(out.end(), count, nibble);
        return true;
    };

    bool repeatNext = true;
    // Each pass reads at least one nibble, so the loop ends even on counts of 0. Nibbles left
    // after the last pixel are ignored.
    while (out.size() < pixelCount) {
        std::size_t count = 0;
        if (!in.Count(count))
            return endsEarly();
        // In a repeat's turn 2 is a marker for several repeats in a row: 2 2 3 5 2 9 is two
        // records, 5 three times and 9 twice. A count of 1 means no repeat, and falls through to
        // the flip.
        if (repeatNext && count == 2) {
            std::size_t records = 0;
            if (!in.Count(records))
                return endsEarly();
            for (std::size_t record = 0; record < records && out.size() < pixelCount; ++record) {
                if (!in.Count(count))
                    return endsEarly();
                // Checked before anything is added, so the output never outgrows pixelCount.
                if (count > pixelCount - out.size())
                    return tooMany(count);
                if (!repeat(count))
                    return endsEarly();
            }
        } else if (repeatNext && count != 1) {
            if (count > pixelCount - out.size())
                return tooMany(count);
            if (!repeat(count))
                return endsEarly();
        } else if (!repeatNext) {
            if (count > pixelCount - out.size())
                return tooMany(count);
            for (std::size_t i = 0; i < count; ++i) {
                std::uint8_t nibble = 0;
                if (!in.Next(nibble))
                    return endsEarly();
                out.push_back(nibble);
            }
        }
        repeatNext = !repeatNext;
    }
    return result;
}

std::vector<std::uint8_t> EncodeRunLength(std::span<const std::uint8_t> pixels)
{
    std::vector<std::uint8_t> out;
    std::size_t at = 0;
    bool repeatNext = true;
    while (at < pixels.size()) {
        if (repeatNext) {
            const std::size_t same = std::min(SameFrom(pixels, at), LargestRunLengthCount);
            // A repeat of two is never written alone, since its count would be read as the marker;
            // the marker form itself is not used here.
            if (same >= ShortestRepeat) {
                AppendCount(out, same);
                out.push_back(pixels[at] & 0x0F);
                at += same;
            } else {
                out.push_back(1); // no repeat here: a run follows
            }
        } else {
            // Up to where a repeat pays off, but at least one pixel.
            std::size_t end = at + 1;
            // Shorter repeats stay in the run: 1 2 3 3 3 4 is written as one run of six.
            while (end < pixels.size() && end - at < LargestRunLengthCount && SameFrom(pixels, end) < ShortestRepeatInARun)
                ++end;
            AppendCount(out, end - at);
            for (; at < end; ++at)
                out.push_back(pixels[at] & 0x0F);
        }
        repeatNext = !repeatNext;
    }
    return out;
}

// High nibble first, as NibbleReader reads. With an odd number the last low nibble stays 0, which
// ReplacePictures relies on.
std::string PackNibbles(std::span<const std::uint8_t> nibbles)
{
    std::string packed((nibbles.size() + 1) / 2, '\0');
    for (std::size_t i = 0; i < nibbles.size(); ++i)
        packed[i / 2] = char(std::uint8_t(packed[i / 2]) | (nibbles[i] & 0x0F) << (i % 2 == 0 ? 4 : 0));
    return packed;
}

} // namespace krlc::game
