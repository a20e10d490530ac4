/*
 * Turns a string file in memory into blocks of strings, in two passes over the same bytes.
 * Constructing a reader runs the check: node table, tree, directory, then each block with its
 * strings, stopping at the first fault, which travels as an exception to the constructor and is
 * stored there as the error. Later reads decode one block again through the same code, this time
 * keeping its strings and reporting its cuts. Both passes share the tree and directory built by
 * the check and one text buffer, and they rely on the bytes staying unchanged in between.
 */
#include "StringFileReader.h"

#include "i18n/Translate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace krlc::game {
namespace {

using i18n::Fill;
using i18n::Tr;
using i18n::TrN;

// Carries one fault from deep inside the checks up to the reader's constructor, which catches it.
// Take moves the error out, so it serves one call.
class Failure {
public:
    explicit Failure(StringFileError error) : error_(std::move(error)) {}
    StringFileError Take() { return std::move(error_); }

private:
    StringFileError error_;
};

StringFileError MakeError(StringFileFault fault, std::size_t offset, std::optional<std::uint16_t> block,
                          std::optional<std::size_t> string, const std::string& what)
{
    std::string message;
    if (block)
        message += Fill(Tr("block %1, "), {BlockIdText(*block)});
    if (string)
        message += Fill(Tr("string %1, "), {std::to_string(*string)});
    message += Fill(Tr("byte %1: %2"), {std::to_string(offset), what});
    return {fault, offset, block, string, std::move(message)};
}

// The decoding tree, checked once so that decoding needs no checks per bit.
// A valid tree is a full binary tree whose indexes fit a byte: at most 255
// nodes. Decoding goes four bits at a time: from each inner node, a nibble
// leads to up to four characters and the inner node to go on from. Steps
// without an end or a zero byte append their characters without a branch.
struct NibbleStep {
    // An inner node: when the last of the four bits lands on a leaf, the walk has already gone
    // back to the root, so this is the root.
    std::uint8_t next = 0;
    std::uint8_t count = 0;
    std::uint8_t stop = 4; // the first character that ends the string or is zero; 4 when none
    std::array<std::uint8_t, 4> characters{};
};

struct DecodingTree {
    std::uint8_t root = 0;
    // Sized for any byte as a node index. Rows of leaves keep their defaults and are not entered,
    // since decoding starts at the root and `next` names inner nodes.
    std::vector<NibbleStep> steps = std::vector<NibbleStep>(256 * 16); // [16 * inner node + nibble]
};

} // namespace

// Holds a view of the bytes, not a copy. Check must succeed before Blocks, Find or Block is used
// from outside, since it sets the tree, the header's end and the directory that they read.
class StringFileReader::Decoder {
public:
    explicit Decoder(std::string_view bytes) : bytes_(bytes) {}

    // Every check, and every string decoded once without keeping it.
    void Check()
    {
        const std::size_t nodeCount = U16(0, i18n::N_("a node count"));
        // Two bytes of count and four per node, so 3 nodes end at byte 14. The test asks for two
        // more because the block count follows directly.
        const std::size_t nodesEnd = 2 + 4 * nodeCount;
        if (nodesEnd + 2 > bytes_.size())
            Fail(StringFileFault::Truncated, 0, {}, {},
                 Fill(Tr("%1 nodes and the block count need %2 bytes, the file has %3"),
                      {std::to_string(nodeCount), std::to_string(nodesEnd + 2), std::to_string(bytes_.size())}));
        // Without nodes there is no root to check. Such a file still passes if none of its blocks
        // holds a string: four zero bytes are a file with no nodes and no blocks.
        if (nodeCount > 0)
            CheckTree(nodeCount);
        nodeCount_ = nodeCount;

        const std::size_t blockCount = U16(nodesEnd, i18n::N_("the block count"));
        const std::size_t directoryEnd = nodesEnd + 2 + 6 * blockCount;
        if (directoryEnd > bytes_.size())
            Fail(StringFileFault::Truncated, nodesEnd, {}, {},
                 Fill(Tr("%1 directory entries need bytes up to %2, the file has %3"),
                      {std::to_string(blockCount), std::to_string(directoryEnd), std::to_string(bytes_.size())}));
        // Must be set before the first Block call, which refuses offsets below it. Claim subtracts
        // it from the file size, which the test above keeps from going below zero.
        directoryEnd_ = directoryEnd;

        blocks_.reserve(blockCount);
        std::vector<bool> seen(65536, false);
        for (std::size_t i = 0; i < blockCount; ++i) {
            const std::size_t entry = nodesEnd + 2 + 6 * i;
            const std::uint16_t id = std::uint16_t(U16(entry, i18n::N_("a block id")));
            const std::size_t offset = U32(entry + 2);
            if (seen[id])
                Fail(StringFileFault::DuplicateBlockId, entry, id, {},
                     Tr("the directory names this block a second time"));
            seen[id] = true;
            blocks_.push_back({id, offset});
            Block(blocks_.back(), nullptr, nullptr);
        }
        byId_.resize(blocks_.size());
        for (std::size_t i = 0; i < byId_.size(); ++i)
            byId_[i] = i;
        // Sorts indexes, not entries, so that blocks_ keeps the directory order while Find can
        // search by id. Ids are unique by now, so there are no ties.
        std::sort(byId_.begin(), byId_.end(),
                  [&](std::size_t a, std::size_t b) { return blocks_[a].id < blocks_[b].id; });
    }

    struct Entry {
        std::uint16_t id;
        std::size_t offset;
    };

    const std::vector<Entry>& Blocks() const { return blocks_; }

    std::optional<std::size_t> Find(std::uint16_t id) const
    {
        const auto at = std::lower_bound(byId_.begin(), byId_.end(), id, [&](std::size_t index, std::uint16_t wanted) {
            return blocks_[index].id < wanted;
        });
        // The search gives the first block whose id is not below the wanted one, so the id is
        // compared again: with blocks 2 and 5, asking for 3 lands on 5 and finds nothing.
        if (at == byId_.end() || blocks_[*at].id != id)
            return std::nullopt;
        return *at;
    }

    // Checks the block's strings (`strings` null) or keeps them.
    void Block(const Entry& entry, std::vector<std::string>* strings, std::vector<StringCut>* cuts)
    {
        const std::uint16_t id = entry.id;
        const std::size_t offset = entry.offset;
        if (offset < directoryEnd_)
            Fail(StringFileFault::BlockOutsideFile, offset, id, {},
                 Fill(Tr("the block starts inside the header, which ends at byte %1"), {std::to_string(directoryEnd_)}));
        if (offset + 2 > bytes_.size())
            Fail(StringFileFault::BlockOutsideFile, offset, id, {},
                 Fill(Tr("the block starts past the end of the file (%1 bytes)"), {std::to_string(bytes_.size())}));
        const std::size_t count = U16(offset);
        // String offsets count from here: a block at byte 100 with 3 strings has its table end at
        // 108, and a slot holding 5 puts its string at byte 113.
        const std::size_t tableEnd = offset + 2 + 2 * count;
        if (tableEnd > bytes_.size())
            Fail(StringFileFault::StringTableOutsideFile, offset, id, {},
                 Fill(Tr("the offsets of %1 strings run past the end of the file"), {std::to_string(count)}));
        if (count > 0 && nodeCount_ == 0)
            Fail(StringFileFault::NoTree, 0, id, {}, Tr("the block holds strings but the file has no nodes"));

        if (strings)
            strings->reserve(count);
        for (std::size_t number = 0; number < count; ++number) {
            const std::size_t slot = offset + 2 + 2 * number;
            const std::size_t start = tableEnd + U16(slot);
            // The table may end exactly where the file does, so even an offset of 0 can point past
            // the end. The fault names the slot that holds the offset, not the place it points to.
            if (start >= bytes_.size())
                Fail(StringFileFault::StringOutsideFile, slot, id, number,
                     Fill(Tr("the string starts at byte %1, past the end of the file"), {std::to_string(start)}));
            const Decoded decoded = Decode(id, number, start);
            if (strings)
                strings->emplace_back(text_.data(), decoded.kept);
            // The 0xFF itself sits at index `kept`, so the dropped text starts one later. For
            // "ab", 0xFF, "cd", '|', kept is 2 and length 5, which leaves 5 - 2 - 1 = 2 dropped
            // characters.
            if (cuts && decoded.cut)
                cuts->push_back({id, number, decoded.kept,
                                 decoded.ended ? std::string(text_.data() + decoded.kept + 1,
                                                             decoded.length - decoded.kept - 1)
                                               : std::string(),
                                 decoded.ended});
            // Counted in the checking pass only: claimed_ is a running total, and reading the same
            // block again and again would push it past the file's size.
            if (!strings)
                Claim(decoded, slot, id, number);
        }
    }

private:
    struct Decoded {
        std::size_t kept = 0;   // the string: the characters before its end
        std::size_t length = 0; // the characters in text_, the end's excluded
        bool cut = false;       // it ended at 0xFF with something after it
        bool ended = true;      // a '|' came
    };

    [[noreturn]] void Fail(StringFileFault fault, std::size_t offset, std::optional<std::uint16_t> block,
                           std::optional<std::size_t> string, const std::string& what) const
    {
        throw Failure(MakeError(fault, offset, block, string, what));
    }

    std::uint8_t Byte(std::size_t offset) const { return std::uint8_t(bytes_[offset]); }

    // Callers have checked that the bytes are there, except where `what` names them.
    std::size_t U16(std::size_t offset, const char* what = nullptr) const
    {
        if (offset + 2 > bytes_.size())
            Fail(StringFileFault::Truncated, offset, {}, {},
                 Fill(Tr("the file ends before %1"), {Tr(what ? what : i18n::N_("a 16-bit value"))}));
        return std::size_t(Byte(offset)) | std::size_t(Byte(offset + 1)) << 8;
    }

    std::size_t U32(std::size_t offset) const
    {
        return U16(offset) | U16(offset + 2) << 16;
    }

    // A string starts on a byte of its own and each character it reads, its
    // end included, takes a bit at least: more than the file holds after its
    // header only if strings share bytes on a scale that only damage (or a
    // file made to fill memory) has. Checked as the strings come, so that
    // checking stops within the file's size in characters.
    void Claim(const Decoded& decoded, std::size_t slot, std::uint16_t id, std::size_t number)
    {
        // Rounded up to whole bytes: 7 characters and the '|' take 1 byte, 8 and the '|' take 2,
        // an empty string 1. The total runs across all blocks.
        claimed_ += (decoded.length + (decoded.ended ? 1 : 0) + 7) / 8;
        const std::size_t room = bytes_.size() - directoryEnd_;
        if (claimed_ > room)
            Fail(StringFileFault::StringsExceedFile, slot, id, number,
                 Fill(Tr("the strings up to here need at least %1 bytes (a byte for every 8 characters, the '|' "
                         "included), more than the %2 after the header: only strings overlapping on a large scale "
                         "fit, which is damage"),
                      {std::to_string(claimed_), std::to_string(room)}));
    }

    void CheckTree(std::size_t nodeCount)
    {
        auto left = [&](std::size_t node) { return Byte(2 + 4 * node + 2); };
        auto right = [&](std::size_t node) { return Byte(2 + 4 * node + 3); };
        const std::size_t root = nodeCount - 1;
        if (left(root) == NoNode)
            Fail(StringFileFault::RootIsLeaf, 2 + 4 * root, {}, {},
                 Fill(Tr("the root (node %1) is a leaf"), {std::to_string(root)}));

        // Depth first from the root; a node met twice means a loop or a shared node.
        std::vector<bool> reached(nodeCount, false);
        // An explicit stack, so that a deep tree in a damaged file does not deepen the call stack.
        // Nodes are marked when pushed, so each goes in once at most.
        std::vector<std::size_t> pending{root};
        reached[root] = true;
        while (!pending.empty()) {
            const std::size_t node = pending.back();
            pending.pop_back();
            if (left(node) == NoNode)
                continue; // a leaf
            if (right(node) == NoNode)
                Fail(StringFileFault::MissingChild, 2 + 4 * node + 3, {}, {},
                     Fill(Tr("inner node %1 has no right child"), {std::to_string(node)}));
            for (int side = 0; side < 2; ++side) {
                const std::size_t child = side == 0 ? left(node) : right(node);
                const std::size_t at = 2 + 4 * node + 2 + side;
                if (child >= nodeCount)
                    Fail(StringFileFault::ChildOutOfRange, at, {}, {},
                         Fill(Tr("node %1 names child %2, past the %3 nodes"),
                              {std::to_string(node), std::to_string(child), std::to_string(nodeCount)}));
                if (reached[child])
                    Fail(StringFileFault::NodeReachedTwice, at, {}, {},
                         Fill(Tr("node %1 is reached a second time, from node %2 (a loop or a shared node)"),
                              {std::to_string(child), std::to_string(node)}));
                reached[child] = true;
                pending.push_back(child);
            }
        }
        // This also limits the node count. Children are byte indexes and 255 means none, so only
        // nodes 0 to 254 and the root can be reached: 257 nodes or more leave node 255 over, and
        // 256 cannot form a full binary tree, whose node count is odd. The casts to a byte below
        // therefore lose nothing.
        for (std::size_t node = 0; node < nodeCount; ++node)
            if (!reached[node])
                Fail(StringFileFault::UnreachableNode, 2 + 4 * node, {}, {},
                     Fill(Tr("node %1 is never reached from the root"), {std::to_string(node)}));

        // Reached once each through byte indexes: a full binary tree of at most 255 nodes.
        tree_.root = std::uint8_t(root);
        for (std::size_t from = 0; from < nodeCount; ++from) {
            if (left(from) == NoNode)
                continue;
            for (unsigned nibble = 0; nibble < 16; ++nibble) {
                // Say the root has the leaf 'a' on its left and on its right an inner node with
                // the leaves 'b' and '|'. Nibble 0101 gives 'a', 'b' and ends in the inner node:
                // count 2, next that node. Nibble 0110 gives 'a', '|', 'a': count 3, stop 1, next
                // the root.
                NibbleStep& step = tree_.steps[16 * from + nibble];
                std::size_t node = from;
                for (int bit = 3; bit >= 0; --bit) {
                    node = (nibble >> bit & 1) ? right(node) : left(node);
                    if (left(node) == NoNode) {
                        const std::uint8_t character = Byte(2 + 4 * node);
                        if (step.stop == 4 && (character == std::uint8_t(StringEnd) ||
                                               character == StopCharacter || character == 0))
                            step.stop = step.count;
                        step.characters[step.count++] = character;
                        node = root;
                    }
                }
                step.next = std::uint8_t(node);
            }
        }
    }

    // From the high bit down, as the game does; at most 512 characters. After
    // a 0xFF, on to the '|' within the same bounds, to tell what it cuts off.
    Decoded Decode(std::uint16_t id, std::size_t number, std::size_t start)
    {
        std::size_t length = 0;
        std::optional<std::size_t> stop; // where a 0xFF came
        // Without a 0xFF the string is what came before the '|'. With one, it counts as cut unless
        // the '|' follows at once: a 0xFF at index 10 and a length of 11 mean that nothing was
        // lost.
        auto finish = [&](bool ended) {
            if (!stop)
                return Decoded{length, length, false, true};
            // The length is capped because a whole step may have been added before the limit was
            // tested, which takes it up to 515.
            return Decoded{*stop, std::min(length, MaxStringLength), !ended || length > *stop + 1, ended};
        };
        auto tooLong = [&] {
            Fail(StringFileFault::NoStringEnd, start, id, number,
                 Fill(Tr("the string has no '|' within %1 characters"), {std::to_string(MaxStringLength + 1)}));
        };
        std::size_t node = tree_.root;
        for (std::size_t at = start; at < bytes_.size(); ++at) {
            const unsigned byte = Byte(at);
            for (const unsigned nibble : {byte >> 4, byte & 15u}) {
                const NibbleStep& step = tree_.steps[16 * node + nibble];
                node = step.next;
                if (step.stop < 4) {
                    // The order of the tests matters: the '|' comes before the length limit, so
                    // 511 characters and then a '|' pass, and before the store, so it does not
                    // become part of the text.
                    for (std::size_t k = 0; k < step.count; ++k) {
                        const std::uint8_t character = step.characters[k];
                        if (character == std::uint8_t(StringEnd))
                            return finish(true);
                        if (character == 0) {
                            if (stop)
                                return finish(false); // past the game's end: no string's text
                            Fail(StringFileFault::ZeroCharacter, at, id, number,
                                 Fill(Tr("the string decodes to a zero byte after %1 characters"),
                                      {std::to_string(length)}));
                        }
                        // The 0xFF is stored like other characters, and only the first one sets
                        // `stop`; a later one belongs to what is cut off.
                        if (character == StopCharacter && !stop)
                            stop = length;
                        if (length == MaxStringLength) {
                            if (stop)
                                return finish(false);
                            tooLong();
                        }
                        text_[length++] = char(character);
                    }
                    continue;
                }
                // Copies all four slots but advances by `count`, which avoids a loop; the next
                // step overwrites the spare ones or they lie past the length. The length is at
                // most 511 here, so the copy reaches index 514 of 516 at most.
                std::memcpy(text_.data() + length, step.characters.data(), 4);
                length += step.count;
                if (length > MaxStringLength) {
                    if (stop)
                        return finish(false);
                    tooLong();
                }
            }
        }
        // The string already ended at its 0xFF, so running out of file after that is a cut, not an
        // error.
        if (stop)
            return finish(false);
        Fail(StringFileFault::StringRunsPastEnd, start, id, number,
             Fill(Tr("the string runs past the end of the file after %1 characters"), {std::to_string(length)}));
    }

    std::string_view bytes_;
    std::size_t nodeCount_ = 0;
    std::size_t directoryEnd_ = 0;
    DecodingTree tree_;
    std::vector<Entry> blocks_;       // in directory order
    std::vector<std::size_t> byId_;   // indexes into blocks_, by id
    std::size_t claimed_ = 0;         // bytes the strings checked so far need
    std::array<char, MaxStringLength + 1 + 4> text_; // room for a whole step past the limit
};

StringFileReader::StringFileReader(std::string_view bytes) : decoder_(std::make_unique<Decoder>(bytes))
{
    // Only Failure is caught; anything else, such as a failed allocation, leaves the constructor.
    // Dropping the decoder is what makes BlockCount 0 and FindBlock empty after an error.
    try {
        decoder_->Check();
    } catch (Failure& failure) {
        decoder_.reset();
        error_ = failure.Take();
    }
}

// Defaulted here, where Decoder is a complete type, because unique_ptr cannot destroy an
// incomplete one.
StringFileReader::~StringFileReader() = default;
StringFileReader::StringFileReader(StringFileReader&&) noexcept = default;
StringFileReader& StringFileReader::operator=(StringFileReader&&) noexcept = default;

std::size_t StringFileReader::BlockCount() const
{
    return decoder_ ? decoder_->Blocks().size() : 0;
}

std::uint16_t StringFileReader::BlockId(std::size_t index) const
{
    // Needs a reader without an error, as decoder_ is null otherwise. An index past the directory
    // throws std::out_of_range.
    return decoder_->Blocks().at(index).id;
}

std::optional<std::size_t> StringFileReader::FindBlock(std::uint16_t id) const
{
    return decoder_ ? decoder_->Find(id) : std::nullopt;
}

StringBlock StringFileReader::ReadBlock(std::size_t index, std::vector<StringCut>& cuts) const
{
    StringBlock block;
    block.id = BlockId(index);
    decoder_->Block(decoder_->Blocks()[index], &block.strings, &cuts);
    return block;
}

std::string DescribeCut(const StringCut& cut)
{
    const std::string rest =
        cut.ended ? Fill(TrN("the %1 character after it, up to its '|', is left out",
                             "the %1 characters after it, up to its '|', are left out", cut.dropped.size()),
                         {std::to_string(cut.dropped.size())})
                  : Tr("what follows it is left out, and no '|' ends it");
    return Fill(TrN("string %1 is cut at byte 0xFF after %2 character, as the game cuts it; %3",
                    "string %1 is cut at byte 0xFF after %2 characters, as the game cuts it; %3", cut.kept),
                {StringKeyText(cut.blockId, cut.stringNumber), std::to_string(cut.kept), rest});
}

StringFileReadResult ReadStringFile(std::string_view bytes)
{
    const StringFileReader reader(bytes);
    StringFileReadResult result;
    // The bytes need to live only as long as this call, since the result holds copies of the
    // strings and cuts.
    if (reader.Error()) {
        result.error = reader.Error();
        return result;
    }
    result.file.blocks.reserve(reader.BlockCount());
    for (std::size_t i = 0; i < reader.BlockCount(); ++i)
        result.file.blocks.push_back(reader.ReadBlock(i, result.cuts));
    return result;
}

} // namespace krlc::game
