#include "tools/lhapack/LhaPack.h"

#include "formats/ArchiveCrc.h"
#include "formats/LhaHeader.h"
#include "tools/lhapack/BitWriter.h"
#include "tools/lhapack/BlockWriter.h"
#include "tools/lhapack/HeaderWriter.h"
#include "tools/lhapack/MatchFinder.h"

#include <stdexcept>
#include <string>

namespace kvadron::lhapack {

std::span<const std::uint8_t> Lh5Packer::packStream(std::span<const std::uint8_t> data,
                                                    const PackOptions& options) {
    if (data.size() > MaxUnpackedBytes) {
        throw std::length_error("data larger than " + std::to_string(MaxUnpackedBytes >> 20) +
                                " MiB, which the unpacker refuses");
    }
    const std::span<const Token> tokens = Finder.parse(data);
    Out.clear();
    // Tokens cost at most 9 bits a byte, and a short input's tables take about a kilobyte.
    constexpr std::size_t TablesRoom = 1024;
    Out.reserve(data.size() + data.size() / 8 + TablesRoom);
    writeBlocks(Out, tokens, options.MaxBlockSymbols);
    return Out.flush();
}

std::vector<std::uint8_t> Lh5Packer::packArchive(std::span<const std::uint8_t> data,
                                                 std::string_view memberName,
                                                 const PackOptions& options) {
    checkMemberName(memberName); // before the packing, which a bad name would waste
    const std::span<const std::uint8_t> stream = packStream(data, options);
    std::vector<std::uint8_t> archive = level0Header(
        {memberName, static_cast<std::uint32_t>(stream.size()),
         static_cast<std::uint32_t>(data.size()), archiveCrc16(data), options.DosTime});
    archive.reserve(archive.size() + stream.size() + 1);
    archive.insert(archive.end(), stream.begin(), stream.end());
    archive.push_back(EndOfArchive);
    return archive;
}

std::vector<std::uint8_t> packLh5Stream(std::span<const std::uint8_t> data,
                                        const PackOptions& options) {
    Lh5Packer packer;
    const std::span<const std::uint8_t> stream = packer.packStream(data, options);
    return {stream.begin(), stream.end()};
}

std::vector<std::uint8_t> packLh5Archive(std::span<const std::uint8_t> data,
                                         std::string_view memberName, const PackOptions& options) {
    return Lh5Packer().packArchive(data, memberName, options);
}

} // namespace kvadron::lhapack
