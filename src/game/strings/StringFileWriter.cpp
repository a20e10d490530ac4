/*
 * Encodes blocks of strings into the game's binary string file: one Huffman tree shared by all
 * strings, a directory of blocks, then each block's offsets and bit-packed strings. The checks
 * come first and do double work, since the pass that looks for forbidden characters also counts
 * the weights the tree is built from, and the pass that checks block sizes also records the string
 * sizes that the offsets are made of. Bytes are written only when nothing was refused. The sizes
 * worked out beforehand must match what the bit writer puts out, or the offsets would point to the
 * wrong places.
 */
#include "StringFileWriter.h"

#include "i18n/Translate.h"

#include <algorithm>
#include <array>
#include <deque>
#include <numeric>

namespace krlc::game {
namespace {

// The game reads the block count as a signed word.
constexpr std::size_t MaxBlocks = 32767;

// Nodes refer to each other by index into HuffmanTree::nodes, with NoNode where there is no link.
// `character` means something only in a leaf.
struct HuffmanNode {
    std::uint8_t character = 0;
    std::size_t parent = 0;
    std::size_t left = 0;
    std::size_t right = 0;
    bool leaf = true;
};

// Up to 255 nodes deep: a code of up to 254 bits, held from the high word down.
struct Code {
    std::size_t length = 0;
    std::array<std::uint64_t, 4> words{}; // words[0] holds the last 64 bits

    // Goes from the high word down, so that each word takes its lower neighbour's top bit before
    // that neighbour is shifted. Appending 1, 0, 1 to an empty code gives words[0] = 5 and length
    // 3.
    void Append(unsigned bit)
    {
        for (std::size_t w = words.size() - 1; w > 0; --w)
            words[w] = words[w] << 1 | words[w - 1] >> 63;
        words[0] = words[0] << 1 | bit;
        ++length;
    }
};

struct HuffmanTree {
    std::vector<HuffmanNode> nodes;        // leaves by character, inner nodes, root last
    std::array<Code, 256> codes{};         // by character; length 0 when absent
    std::array<std::uint8_t, 256> lengths{}; // the codes' lengths, packed for the sizing loop
};

// Two queues: leaves sorted by weight, inner nodes in the order they are made
// (their weights never decrease). Ties take the leaf first.
HuffmanTree BuildTree(const std::array<std::uint64_t, 256>& weights, const std::array<bool, 256>& present)
{
    HuffmanTree tree;
    std::vector<std::uint64_t> weightOf;
    // Leaves are made in character order, and weightOf runs parallel to tree.nodes from here on.
    for (unsigned c = 0; c < 256; ++c)
        if (present[c]) {
            tree.nodes.push_back({std::uint8_t(c), 0, NoNode, NoNode, true});
            weightOf.push_back(weights[c]);
        }
    std::vector<std::size_t> leafOrder(tree.nodes.size());
    std::iota(leafOrder.begin(), leafOrder.end(), std::size_t(0));
    // Sorts indexes rather than nodes, so the nodes keep their character order. Among equal
    // weights the lower character comes first, which makes the tree the same on every run.
    std::stable_sort(leafOrder.begin(), leafOrder.end(),
                     [&](std::size_t a, std::size_t b) { return weightOf[a] < weightOf[b]; });
    std::deque<std::size_t> leaves(leafOrder.begin(), leafOrder.end());
    std::deque<std::size_t> inner;

    auto takeSmallest = [&] {
        std::deque<std::size_t>& from =
            inner.empty() || (!leaves.empty() && weightOf[leaves.front()] <= weightOf[inner.front()])
                ? leaves
                : inner;
        const std::size_t node = from.front();
        from.pop_front();
        return node;
    };
    // Each round takes two nodes and adds one, so n leaves end up as 2n - 1 nodes. With weights a
    // = 1, b = 1, c = 3, a and b are joined first (weight 2); that node is lighter than c and goes
    // left, giving the codes a = 00, b = 01, c = 1.
    while (leaves.size() + inner.size() > 1) {
        const std::size_t left = takeSmallest();
        const std::size_t right = takeSmallest();
        const std::size_t parent = tree.nodes.size();
        tree.nodes.push_back({0, 0, left, right, false});
        weightOf.push_back(weightOf[left] + weightOf[right]);
        tree.nodes[left].parent = parent;
        tree.nodes[right].parent = parent;
        inner.push_back(parent);
    }
    // Needs at least one node. CheckStrings sees to two leaves, as a lone leaf would be the root
    // and get a code of no bits.
    tree.nodes.back().parent = NoNode;

    // From the root down: an inner node is always made after its children.
    std::vector<Code> codeOf(tree.nodes.size());
    for (std::size_t node = tree.nodes.size(); node-- > 0;) {
        const HuffmanNode& n = tree.nodes[node];
        if (n.leaf) {
            tree.codes[n.character] = codeOf[node];
            // Even 256 leaves give a code of at most 255 bits, so the length fits a byte.
            tree.lengths[n.character] = std::uint8_t(codeOf[node].length);
            continue;
        }
        codeOf[n.left] = codeOf[node];
        codeOf[n.left].Append(0);
        codeOf[n.right] = codeOf[node];
        codeOf[n.right].Append(1);
    }
    return tree;
}

// Bits gather in a 64-bit word, low bits last, and leave it 32 at a time.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}

    // Codes of up to 32 bits, packed as bits << 8 | length, go the short way.
    static std::uint64_t Packed(const Code& code)
    {
        // The code 101 becomes 5 << 8 | 3 = 1283. Zero can stand for "too long for this" because a
        // code with any bits has a length other than zero in its low byte.
        return code.length <= 32 ? code.words[0] << 8 | code.length : 0;
    }

    void PutPacked(std::uint64_t packed, const Code& code)
    {
        if (packed != 0)
            PutBits(packed >> 8, unsigned(packed & 0xFF));
        else
            Put(code);
    }

    void Put(const Code& code)
    {
        // Starts at the word with the code's first bits, which may be partly filled. A 70-bit code
        // writes 6 bits of words[1], then words[0] as two halves of 32, since PutBits takes no
        // more at once.
        for (std::size_t left = code.length; left > 0;) {
            const std::size_t word = (left - 1) / 64;
            const auto count = unsigned(left - word * 64); // bits of this word still to write
            const std::uint64_t bits = code.words[word];
            if (count > 32)
                PutBits(bits >> 32 & 0xFFFFFFFF, count - 32);
            PutBits(bits & ((std::uint64_t(1) << std::min(count, 32u)) - 1), std::min(count, 32u));
            left -= count;
        }
    }

    // Pads the last byte with zero bits.
    void Finish()
    {
        // Fewer than 32 bits are waiting, so at most three whole bytes go out here, then the rest
        // moved to the top of its byte: a waiting 101 becomes 0xA0.
        while (used_ >= 8) {
            used_ -= 8;
            out_.push_back(char(bits_ >> used_));
        }
        if (used_ > 0)
            out_.push_back(char(bits_ << (8 - used_)));
        bits_ = 0;
        used_ = 0;
    }

private:
    // `value` holds `count` bits, count <= 32; fewer than 32 bits wait in bits_.
    void PutBits(std::uint64_t value, unsigned count)
    {
        // At most 31 waiting bits and 32 new ones make 63, so no unwritten bit is shifted out.
        // `value` must have no bits set above `count`, or they would spoil the bits already
        // waiting.
        bits_ = bits_ << count | value;
        used_ += count;
        if (used_ >= 32) {
            used_ -= 32;
            // The cast drops bits written earlier, which stay in bits_ above the waiting ones. The
            // bytes go out high first, so the first bit put in is the top bit of the first byte.
            const auto word = std::uint32_t(bits_ >> used_);
            const char bytes[4] = {char(word >> 24), char(word >> 16), char(word >> 8), char(word)};
            out_.append(bytes, 4);
        }
    }

    std::string& out_;
    std::uint64_t bits_ = 0;
    // How many of the low bits of bits_ are still to be written.
    unsigned used_ = 0;
};

// Low byte first: 0x1234 goes out as 34 12. Bits above the sixteenth are dropped without notice,
// so the range has to be checked before.
void PutU16(std::string& out, std::size_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8 & 0xFF));
}

void PutU32(std::string& out, std::size_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16 & 0xFFFF);
}


// Good for one run: the counts build up in the members and Write moves the result out. The file is
// held by reference and must outlive the writer.
class Writer {
public:
    explicit Writer(const StringFile& file) : file_(file) {}

    StringFileWriteResult Write()
    {
        CheckBlocks();
        CheckStrings();
        // The tree is built even after a refusal, so that blocks that are too large are reported
        // in the same run.
        const HuffmanTree tree = BuildTree(weights_, present_);
        const std::vector<std::size_t> blockSizes = CheckBlockSizes(tree);
        if (!result_.refusals.empty())
            return std::move(result_);
        Emit(tree, blockSizes);
        return std::move(result_);
    }

private:
    void Refuse(StringFileRefusal kind, StringFileLocation where, std::string message)
    {
        result_.refusals.push_back({kind, where, std::move(message)});
    }

    void Warn(StringFileWarning kind, StringFileLocation where, std::string message)
    {
        result_.warnings.push_back({kind, where, std::move(message)});
    }

    // `block` must be a real index, since the block's id is read here; the string and byte numbers
    // are only passed on.
    StringFileLocation At(std::size_t block, std::optional<std::size_t> string = {},
                          std::optional<std::size_t> byte = {}) const
    {
        return {block, file_.blocks[block].id, string, byte};
    }

    void CheckBlocks()
    {
        const auto& blocks = file_.blocks;
        // At(MaxBlocks) is the first block past the limit: index 32767 exists as soon as there are
        // 32768 blocks.
        if (blocks.size() > MaxBlocks)
            Refuse(StringFileRefusal::TooManyBlocks, At(MaxBlocks),
                   i18n::Fill(i18n::Tr("%1 blocks; the game counts at most %2"),
                              {std::to_string(blocks.size()), std::to_string(MaxBlocks)}));
        // One flag for each 16-bit id. The refusal lands on the later block of a pair, and a third
        // one with the same id is refused again.
        std::vector<bool> seen(65536, false);
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            if (seen[blocks[b].id])
                Refuse(StringFileRefusal::DuplicateBlockId, At(b),
                       i18n::Fill(i18n::Tr("block %1 comes a second time"), {BlockIdText(blocks[b].id)}));
            seen[blocks[b].id] = true;
            // Only a warning: the strings out of reach are still written. The place given is the
            // first of them.
            if (blocks[b].strings.size() > ReachableStrings)
                Warn(StringFileWarning::UnreachableStrings, At(b, ReachableStrings),
                     i18n::Fill(i18n::Tr("block %1 holds %2 strings; the game reaches only strings 0-%3"),
                                {BlockIdText(blocks[b].id), std::to_string(blocks[b].strings.size()),
                                 std::to_string(ReachableStrings - 1)}));
        }
    }

    // Counts the characters for the tree and refuses what the game cannot hold.
    void CheckStrings()
    {
        std::size_t distinct = 0;
        bool reportedDistinct = false;
        for (std::size_t b = 0; b < file_.blocks.size(); ++b) {
            const auto& strings = file_.blocks[b].strings;
            for (std::size_t s = 0; s < strings.size(); ++s) {
                const std::string& text = strings[s];
                // Counting is the whole work for nearly every string; only one
                // with a character new to the count or a forbidden one is looked at.
                const std::uint64_t forbiddenBefore = ForbiddenCount();
                bool fresh = false;
                for (const char c : text)
                    fresh |= weights_[std::uint8_t(c)]++ == 0;
                ++weights_[std::uint8_t(StringEnd)];
                // No character is new, so each was marked present when an earlier string brought
                // it in, and the only forbidden character added is the string's own end mark. Only
                // the length is left to check.
                if (!fresh && ForbiddenCount() == forbiddenBefore + 1) { // + its own '|'
                    TooLong(b, s);
                    continue;
                }
                bool forbiddenSeen = false;
                for (std::size_t i = 0; i < text.size(); ++i) {
                    const auto c = std::uint8_t(text[i]);
                    const bool forbidden = c == std::uint8_t(StringEnd) || c == 0 || c == StopCharacter;
                    // One refusal for each string, at its first forbidden byte. The loop still
                    // goes on, because later characters may be new and must be marked present.
                    if (forbidden && !forbiddenSeen) {
                        forbiddenSeen = true;
                        Refuse(StringFileRefusal::ForbiddenCharacter, At(b, s, i),
                               std::string(ForbiddenCharacterMessage(c)));
                    }
                    if (present_[c] || forbidden)
                        continue;
                    present_[c] = true;
                    // '|' ends every string, so it is always one of them.
                    if (++distinct + 1 > MaxDistinctCharacters && !reportedDistinct) {
                        reportedDistinct = true;
                        Refuse(StringFileRefusal::TooManyCharacters, At(b, s, i),
                               i18n::Fill(i18n::Tr("more than %1 distinct characters ('|' included): the game's "
                                                   "tree holds no more"),
                                          {std::to_string(MaxDistinctCharacters)}));
                    }
                }
                TooLong(b, s);
            }
        }
        // Forbidden bytes get leaves too, so that sizes can still be told.
        for (unsigned c : {0u, unsigned(StopCharacter)})
            present_[c] = weights_[c] > 0;
        present_[std::uint8_t(StringEnd)] = true;
        // A file with nothing but empty strings has '|' alone. A space of weight 0 then joins as
        // the second leaf and gets the code 0, '|' gets 1, and an empty string is written as the
        // byte 0x80.
        if (std::count(present_.begin(), present_.end(), true) < 2)
            present_[' '] = true;
    }

    // A running total over all strings counted so far, end marks included; CheckStrings compares
    // it before and after a string.
    std::uint64_t ForbiddenCount() const
    {
        return weights_[std::uint8_t(StringEnd)] + weights_[0] + weights_[StopCharacter];
    }

    void TooLong(std::size_t b, std::size_t s)
    {
        const std::size_t length = file_.blocks[b].strings[s].size();
        if (length > MaxStringLength)
            Refuse(StringFileRefusal::StringTooLong, At(b, s, MaxStringLength), StringTooLongMessage(length));
    }

    // Counts the end mark and rounds up to whole bytes, as BitWriter::Finish pads each string: 9
    // bits take (9 + 7) / 8 = 2 bytes. It has to agree with what Emit writes.
    static std::size_t EncodedBytes(const HuffmanTree& tree, const std::string& text)
    {
        std::size_t bits = tree.lengths[std::uint8_t(StringEnd)];
        for (const char c : text)
            bits += tree.lengths[std::uint8_t(c)];
        return (bits + 7) / 8;
    }

    std::vector<std::size_t> CheckBlockSizes(const HuffmanTree& tree)
    {
        std::vector<std::size_t> sizes;
        sizes.reserve(file_.blocks.size());
        stringSizes_.reserve(file_.blocks.size());
        for (std::size_t b = 0; b < file_.blocks.size(); ++b) {
            const auto& strings = file_.blocks[b].strings;
            // Two bytes for the string count and two for each string's offset. Three strings of 5,
            // 1 and 4 encoded bytes make 2 + 6 + 10 = 18.
            std::size_t size = 2 + 2 * strings.size();
            std::optional<std::size_t> firstPastLimit;
            std::vector<std::size_t>& stringSizes = stringSizes_.emplace_back();
            stringSizes.reserve(strings.size());
            for (std::size_t s = 0; s < strings.size(); ++s) {
                stringSizes.push_back(EncodedBytes(tree, strings[s]));
                size += stringSizes.back();
                // Remembers the string at which the block first goes past the limit, to place the
                // refusal there; the loop runs on, so the message tells the full size.
                if (size > MaxBlockBytes && !firstPastLimit)
                    firstPastLimit = s;
            }
            if (size > MaxBlockBytes)
                Refuse(StringFileRefusal::BlockTooLarge, At(b, firstPastLimit),
                       i18n::Fill(i18n::Tr("block %1 needs %2 bytes; the game's offsets reach %3 at most"),
                                  {BlockIdText(file_.blocks[b].id), std::to_string(size),
                                   std::to_string(MaxBlockBytes)}));
            else if (size >= PortSafeBlockBytes)
                Warn(StringFileWarning::LargeBlock, At(b),
                     i18n::Fill(i18n::Tr("block %1 needs %2 bytes; ports of the game break on %3 or more"),
                                {BlockIdText(file_.blocks[b].id), std::to_string(size),
                                 std::to_string(PortSafeBlockBytes)}));
            sizes.push_back(size);
        }
        return sizes;
    }

    void Emit(const HuffmanTree& tree, const std::vector<std::size_t>& blockSizes)
    {
        std::string& out = result_.bytes;
        const auto& blocks = file_.blocks;
        std::vector<std::size_t> order(blocks.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        // The blocks go out by ascending id. Only indexes are sorted, so blockSizes and
        // stringSizes_ can still be looked up by the block's place in the file given. Equal ids
        // cannot occur here, having been refused.
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return blocks[a].id < blocks[b].id; });

        // Node count, 4 bytes a node, block count, 6 bytes a block: 3 nodes and 2 blocks give 2 +
        // 12 + 2 + 12 = 28.
        const std::size_t directoryEnd = 2 + 4 * tree.nodes.size() + 2 + 6 * blocks.size();
        std::size_t total = directoryEnd;
        for (std::size_t size : blockSizes)
            total += size;
        out.reserve(total);

        PutU16(out, tree.nodes.size());
        for (const HuffmanNode& node : tree.nodes) {
            out.push_back(char(node.character));
            out.push_back(char(node.parent));
            out.push_back(char(node.left));
            out.push_back(char(node.right));
        }
        PutU16(out, blocks.size());
        // Block offsets count from the start of the file. With a directory of 28 bytes and a first
        // block of 18, the second block starts at 46.
        std::size_t offset = directoryEnd;
        for (std::size_t b : order) {
            PutU16(out, blocks[b].id);
            PutU32(out, offset);
            offset += blockSizes[b];
        }

        std::array<std::uint64_t, 256> packed{};
        for (unsigned c = 0; c < 256; ++c)
            packed[c] = BitWriter::Packed(tree.codes[c]);
        BitWriter bits(out);
        for (std::size_t b : order) {
            const auto& strings = blocks[b].strings;
            // The count and the offsets go straight to `out`, past the bit writer. That works only
            // because Finish has left no bits waiting after the string before.
            PutU16(out, strings.size());
            // String offsets count from the end of the offset table, not from the block's start:
            // sizes 5, 1 and 4 give 0, 5 and 6.
            std::size_t stringOffset = 0;
            for (const std::size_t size : stringSizes_[b]) {
                PutU16(out, stringOffset);
                stringOffset += size;
            }
            for (const std::string& text : strings) {
                for (const char c : text)
                    bits.PutPacked(packed[std::uint8_t(c)], tree.codes[std::uint8_t(c)]);
                bits.Put(tree.codes[std::uint8_t(StringEnd)]);
                // Each string starts on a byte of its own, which is what lets the offsets count
                // bytes.
                bits.Finish();
            }
        }
    }

    const StringFile& file_;
    StringFileWriteResult result_;
    std::array<std::uint64_t, 256> weights_{};
    // The characters that get a leaf. One may have weight 0, such as the added space.
    std::array<bool, 256> present_{};
    std::vector<std::vector<std::size_t>> stringSizes_; // encoded, per block and string
};

} // namespace

// Meant for the three forbidden bytes only; any value other than '|' and zero gets the message for
// 0xFF.
std::string ForbiddenCharacterMessage(unsigned char byte)
{
    if (byte == std::uint8_t(StringEnd))
        return i18n::Tr("'|' inside a string: the game ends the string there");
    if (byte == 0)
        return i18n::Tr("a zero byte inside a string");
    return i18n::Tr("byte 0xFF inside a string: the game ends the string there");
}

std::string StringTooLongMessage(std::size_t length)
{
    return i18n::Fill(i18n::Tr("the string has %1 characters; the game shows at most %2"),
                      {std::to_string(length), std::to_string(MaxStringLength)});
}

StringFileWriteResult WriteStringFile(const StringFile& file)
{
    return Writer(file).Write();
}

} // namespace krlc::game
