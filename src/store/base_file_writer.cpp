// writeBaseFile: the complete layout of a directory file without change block.

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <string>

#include "store/base_text_packer.h"
#include "store/byte_order.h"
#include "store/file_io.h"
#include "store/format.h"
#include "store/optimiser.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

std::array<std::uint8_t, 4> le32(std::uint32_t value) {
    std::array<std::uint8_t, 4> bytes{};
    writeLe32(bytes.data(), value);
    return bytes;
}

// Enough free room in front of the base text for every record to gain its 6 bytes in the store,
// so the next load never moves unread text.
std::int32_t storeReserveFor(std::size_t residentialCount, std::size_t organisationCount) {
    // The header holds one reserve, so the table with more records decides: with 200 and 50
    // records the per-record part is counted 200 times. The growth step is added even when both
    // tables are empty.
    const std::size_t reserve =
        format::kOptimisedReservePerRecord * std::max(residentialCount, organisationCount) +
        format::kStoreGrowthStep;
    // The cap comes before the cast, so only the bounded value is narrowed.
    return static_cast<std::int32_t>(std::min(reserve, format::kMaxStoreReserve));
}

// Appends the pieces of the file one after another.
class SequentialWriter {
public:
    explicit SequentialWriter(File& file) : m_file(file) {}

    // The offset moves on even when the write failed, so a writer is of no use after a failure;
    // callers return the failed status at once.
    Status append(std::span<const std::uint8_t> bytes) {
        Status status = m_file.writeAt(m_offset, bytes);
        m_offset += bytes.size();
        return status;
    }
    Status appendInt(std::uint32_t value) { return append(le32(value)); }
    std::uint64_t offset() const { return m_offset; }

private:
    File& m_file;
    std::uint64_t m_offset = 0;
};

Status fileTooLarge(const fs::path& path) {
    return Status::failure({.kind = FailureKind::SystemError,
                            .action = FileAction::Write,
                            .path = path,
                            .error = EFBIG});
}

// Plain size, packed size and packed bytes of one table.
Status appendBlock(SequentialWriter& writer, const fs::path& path, const RecordStore& store,
                   TableKind table) {
    // Both sizes stand in front of the packed bytes, so the whole block is packed in memory before
    // any of it is written.
    const PackedBaseText block = packStoreAsBaseText(store, table);
    // Checked before the casts below, which would cut a larger size to its low 32 bits. The packed
    // size is held to the signed range.
    if (block.plainSize > UINT32_MAX || block.packed.size() > INT32_MAX) {
        return fileTooLarge(path);
    }
    if (Status s = writer.appendInt(static_cast<std::uint32_t>(block.plainSize)); !s) {
        return s;
    }
    if (Status s = writer.appendInt(static_cast<std::uint32_t>(block.packed.size())); !s) {
        return s;
    }
    return writer.append({block.packed.data(), block.packed.size()});
}

// An empty function is skipped, since calling one would throw std::bad_function_call.
void tell(const std::function<void(OptimisationStage)>& stage, OptimisationStage now) {
    if (stage) {
        stage(now);
    }
}

// Everything up to the change-block offset, whose placeholder is filled in last.
Status writeLayout(File& file, const fs::path& path, const DirectoryHeader& header,
                   const RecordStore& residential, const RecordStore& organisation,
                   std::uint32_t versionStamp,
                   const std::function<void(OptimisationStage)>& stage) {
    SequentialWriter writer(file);
    if (Status s = writer.appendInt(0); !s) {
        return s;
    }
    if (Status s = writer.append(header.scrambled()); !s) {
        return s;
    }
    if (Status s = writer.appendInt(versionStamp); !s) {
        return s;
    }
    if (Status s = appendBlock(writer, path, residential, TableKind::Residential); !s) {
        return s;
    }
    tell(stage, OptimisationStage::Indexing);
    if (Status s = appendBlock(writer, path, organisation, TableKind::Organisation); !s) {
        return s;
    }
    // Counts the trailer ahead of its writing, so the offset points behind the length and the
    // second version stamp appended below.
    const std::uint64_t changeBlockOffset = writer.offset() + format::kBaseTrailerSize;
    if (changeBlockOffset > INT32_MAX) {
        return fileTooLarge(path);
    }
    // Taken from the offset, so the length includes the trailer and with it its own four bytes.
    const auto baseLength = static_cast<std::uint32_t>(changeBlockOffset - format::kBaseDataOffset);
    if (Status s = writer.appendInt(baseLength); !s) {
        return s;
    }
    if (Status s = writer.appendInt(versionStamp); !s) {
        return s;
    }
    // Goes around the sequential writer, back to position 0. A failure in an earlier step leaves
    // the 0 there instead of an offset into an unfinished layout.
    return file.writeAt(0, le32(static_cast<std::uint32_t>(changeBlockOffset)));
}

}  // namespace

Status writeBaseFile(File& file, DirectoryHeader header, const RecordStore& residential,
                     const RecordStore& organisation, std::uint32_t versionStamp,
                     const std::function<void(OptimisationStage)>& stage) {
    tell(stage, OptimisationStage::Rebuilding);
    // The reserve must be set before writeLayout writes the header's scrambled form. The header is
    // taken by value, so the caller's object keeps its own reserve.
    header.setStoreReserve(
        storeReserveFor(residential.countRecords(), organisation.countRecords()));
    return writeLayout(file, file.path(), header, residential, organisation, versionStamp, stage);
}

}  // namespace qd
