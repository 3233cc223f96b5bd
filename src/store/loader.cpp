#include "store/loader.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <utility>

#include "store/byte_source.h"
#include "store/change_text.h"
#include "store/format.h"
#include "store/journal.h"
#include "store/packing.h"
#include "store/page_buffer.h"
#include "store/path_text.h"
#include "store/store_builder.h"
#include "store/work_beside.h"

namespace qd {

namespace {

using format::kBaseTrailerSize;
using format::kBlockSizesSize;
using format::kStampSize;

// A stream of n bytes cannot inflate to more than about kMaxDeflateRatio * n bytes.
constexpr std::uint64_t kDeflateRatioSlack = 64;

// Below this much base text in either table a second thread costs more than it saves.
constexpr std::size_t kParallelBuildMinimum = std::size_t{256} << 10;

using Buffer = std::unique_ptr<std::uint8_t[]>;

LoadResult cannotOpen(const Status& status, const std::string& shownPath) {
    LoadResult failed;
    failed.shownPath = shownPath;
    failed.status = LoadStatus::CannotOpen;
    failed.kind = MessageKind::Error;
    failed.reason = status.reason();
    return failed;
}

class DirectoryReader {
public:
    DirectoryReader(ByteSource& source, std::string displayPath, const LoadOptions& options)
        : m_source(source), m_displayPath(std::move(displayPath)), m_options(options) {}

    LoadResult read() {
        m_directory = std::make_unique<Directory>();
        if (const LoadStatus located = readHeader(); located != LoadStatus::Ok) {
            return result(located);
        }
        const DirectoryHeader& header = m_directory->header;
        if (!header.isIntact()) {
            return result(LoadStatus::DamagedHeader);
        }
        if (header.formatLetter() != static_cast<std::uint8_t>(format::kFormatLetterA)) {
            return result(LoadStatus::UnsupportedFormat);
        }
        const LoadStatus changeStatus = readChangeBlock();
        if (!readBaseData()) {
            return result(LoadStatus::DamagedBase);
        }
        finishDirectory();
        LoadResult loaded = result(changeStatus);
        loaded.directory = std::move(m_directory);
        loaded.unbuiltBase = std::move(m_unbuilt);
        return loaded;
    }

private:
    // Locates the header through X and Y and reads it. A file that cannot be read at all is
    // CannotOpen; a header that cannot be located or read is DamagedHeader.
    LoadStatus readHeader() {
        std::int32_t changeOffset = 0;
        if (!m_source.readInt32(0, changeOffset)) {
            // readError() converts to true when no I/O error occurred. The file is then just too
            // short to hold X, which is a damaged header and not a failed open.
            return m_source.readError() ? LoadStatus::DamagedHeader : LoadStatus::CannotOpen;
        }
        return locateHeader(changeOffset) ? LoadStatus::Ok : LoadStatus::DamagedHeader;
    }

    bool locateHeader(std::int32_t changeOffset) {
        // The sign is tested first, since the cast would turn -1 into a huge offset. X must leave
        // room for the trailer and lie within the file, so that neither the subtractions below nor
        // the one in readChangeBlock can wrap.
        if (changeOffset < 0 || static_cast<std::uint64_t>(changeOffset) < kBaseTrailerSize ||
            !m_source.contains(0, static_cast<std::uint64_t>(changeOffset))) {
            return false;
        }
        m_changeOffset = static_cast<std::uint64_t>(changeOffset);
        std::int32_t baseLength = 0;
        if (!m_source.readInt32(m_changeOffset - kBaseTrailerSize, baseLength) ||
            !m_source.readUint32(m_changeOffset - kStampSize, m_directory->versionStamp) ||
            baseLength < 0 ||
            static_cast<std::uint64_t>(baseLength) + format::kHeaderSize > m_changeOffset) {
            return false;
        }
        // With X = 10000 and Y = 9000 the base data starts at 1000 and the header ends there; the
        // check above has made sure that the header fits in front.
        m_baseOffset = m_changeOffset - static_cast<std::uint64_t>(baseLength);
        DirectoryHeader::Image image;
        if (!m_source.read(m_baseOffset - format::kHeaderSize, image)) {
            return false;
        }
        m_directory->header = DirectoryHeader::fromScrambled(image);
        return true;
    }

    LoadStatus readChangeBlock() {
        const std::uint64_t region = m_source.size() - m_changeOffset;
        // Too few bytes for a change block count as no changes, not as damage.
        if (region < format::kMinChangeRegion) {
            return LoadStatus::Ok;
        }
        std::uint32_t stamp = 0;
        if (!m_source.readUint32(m_changeOffset, stamp)) {
            return LoadStatus::DamagedChangeBlock;
        }
        // A block whose stamp differs from the base's is left unparsed, so changes made for
        // another base are not merged into this one.
        if (stamp != m_directory->versionStamp) {
            return LoadStatus::VersionMismatch;
        }
        std::uint32_t sizeHint = 0;
        if (region <= format::kChangeBlockPrefix ||
            !m_source.readUint32(m_changeOffset + kStampSize, sizeHint)) {
            return LoadStatus::DamagedChangeBlock;
        }
        std::string text;
        if (!readChangeText(region - format::kChangeBlockPrefix, sizeHint, text)) {
            return LoadStatus::DamagedChangeBlock;
        }
        const ChangeParse parse = parseChangeText(text, m_directory->residential.changes,
                                                  m_directory->organisation.changes);
        return parse == ChangeParse::Complete ? LoadStatus::Ok : LoadStatus::DamagedChangeBlock;
    }

    bool readChangeText(std::uint64_t packedSize, std::uint32_t sizeHint, std::string& text) {
        if (packedSize > SIZE_MAX) {
            return false;
        }
        const auto size = static_cast<std::size_t>(packedSize);
        // Left uninitialised, because the read fills it and && skips the unpacking when the read
        // fails. sizeHint comes from the file, so kMaxChangeText goes along as the limit.
        Buffer packed = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        return m_source.read(m_changeOffset + format::kChangeBlockPrefix, {packed.get(), size}) &&
               unpackChangeText({packed.get(), size}, sizeHint, text, format::kMaxChangeText);
    }

    bool readBaseData() {
        std::uint32_t stamp = 0;
        // The stamp at the start of the base must equal the one in its trailer; a difference is
        // treated as damage.
        if (!m_source.readUint32(m_baseOffset, stamp) || stamp != m_directory->versionStamp) {
            return false;
        }
        const std::int32_t reserve = m_directory->header.storeReserve();
        if (reserve < 0 || static_cast<std::uint64_t>(reserve) > format::kMaxStoreReserve) {
            return false;
        }
        std::uint64_t offset = m_baseOffset + kStampSize;
        const auto storeReserve = static_cast<std::size_t>(reserve);
        BaseBlock residential{.reserve = storeReserve, .table = TableKind::Residential};
        BaseBlock organisation{.reserve = storeReserve, .table = TableKind::Organisation};
        // The order matters: the first call moves `offset` to the second block, and both blocks
        // must be received before buildStores runs.
        return receiveBlock(offset, residential) && receiveBlock(offset, organisation) &&
               buildStores(residential, organisation);
    }

    // Reads the block at `offset` into its table's store and moves `offset` behind the block.
    bool receiveBlock(std::uint64_t& offset, BaseBlock& block) {
        std::int32_t plainSize = 0;
        std::int32_t packedSize = 0;
        if (!m_source.readInt32(offset, plainSize) || !m_source.readInt32(offset + 4, packedSize) ||
            plainSize < 0 || packedSize < 0) {
            return false;
        }
        offset += kBlockSizesSize;
        block.plainSize = static_cast<std::size_t>(plainSize);
        block.packedSize = static_cast<std::size_t>(packedSize);
        if (!m_source.contains(offset, block.packedSize) ||
            block.plainSize > format::kMaxStoreBytes ||
            block.plainSize > block.packedSize * format::kMaxDeflateRatio + kDeflateRatioSlack) {
            return false;
        }
        const std::uint64_t at = offset;
        offset += block.packedSize;
        if (!isWanted(block.table)) {
            return true;
        }
        return receiveBaseBlock(
            block, [&](std::span<std::uint8_t> into) { return m_source.read(at, into); },
            m_directory->table(block.table).store);
    }

    // The tables are independent once their blocks are read, so two large ones are built at once;
    // the second thread first has the kernel provide the residential text's fresh pages, which
    // would otherwise stop its inflating at every page.
    bool buildStores(const BaseBlock& residential, const BaseBlock& organisation) {
        Table& res = m_directory->residential;
        Table& org = m_directory->organisation;
        if (m_options.onlyTable && m_options.leaveBaseUnbuilt) {
            const BaseBlock& only = isWanted(TableKind::Residential) ? residential : organisation;
            m_unbuilt = {only, &m_directory->table(only.table).store};
            return true;
        }
        if (!isWanted(TableKind::Residential) || !isWanted(TableKind::Organisation)) {
            const BaseBlock& only = isWanted(TableKind::Residential) ? residential : organisation;
            Table& table = m_directory->table(only.table);
            return m_options.buildTablesTogether && only.plainSize >= kParallelBuildMinimum
                       ? buildStoreWithPagesAhead(only, table.changes, table.store)
                       : buildStore(only, table.changes, table.store);
        }
        if (!m_options.buildTablesTogether ||
            std::min(residential.plainSize, organisation.plainSize) < kParallelBuildMinimum) {
            return buildStore(residential, res.changes, res.store) &&
                   buildStore(organisation, org.changes, org.store);
        }
        const std::span<std::uint8_t> residentialText = baseTextRoom(residential, res.store);
        std::future<bool> organisationBuilt = startBeside([&] {
            populateForWriting(residentialText);
            return buildStore(organisation, org.changes, org.store);
        });
        const bool residentialBuilt = buildStore(residential, res.changes, res.store);
        return organisationBuilt.get() && residentialBuilt;
    }

    bool isWanted(TableKind table) const {
        return !m_options.onlyTable || *m_options.onlyTable == table;
    }

    void finishDirectory() {
        DirectoryHeader& header = m_directory->header;
        // Replaces the reserve read from the file, so it must follow readBaseData, which still
        // needs the file's value.
        header.setStoreReserve(static_cast<std::int32_t>(format::kStoreGrowthStep));
        for (Table* table : {&m_directory->residential, &m_directory->organisation}) {
            table->columnCount = header.columnCount(table->kind);
            table->fields = buildFieldTables(header, table->kind);
        }
    }

    LoadResult result(LoadStatus status) const {
        LoadResult loaded;
        loaded.status = status;
        loaded.shownPath = m_displayPath;
        switch (status) {
            case LoadStatus::VersionMismatch:
            case LoadStatus::DamagedChangeBlock:
                loaded.kind = MessageKind::Information;
                break;
            case LoadStatus::CannotOpen:
                return cannotOpen(m_source.readError(), m_displayPath);
            case LoadStatus::DamagedHeader:
            case LoadStatus::UnsupportedFormat:
            case LoadStatus::DamagedBase:
                loaded.kind = MessageKind::Error;
                break;
            default:
                break;
        }
        return loaded;
    }

    ByteSource& m_source;
    std::string m_displayPath;
    const LoadOptions& m_options;
    std::unique_ptr<Directory> m_directory;
    PackedBase m_unbuilt;
    std::uint64_t m_changeOffset = 0;  // X
    std::uint64_t m_baseOffset = 0;    // X - Y
};

}  // namespace

LoadResult loadDirectory(const std::filesystem::path& file, const LoadOptions& options,
                         FileSystem& files) {
    std::error_code error;
    if (!std::filesystem::exists(file, error) && !error) {
        LoadResult missing;
        missing.status = LoadStatus::MissingFile;
        return missing;
    }
    // A save cut short by a crash is finished before anything is read.
    const JournalRecovery recovery = recoverJournal(file);
    // Taken before the content is read: whatever another program writes meanwhile then shows as
    // a difference when this program saves, and is merged rather than lost.
    const FileStamp stamp = fileStampOf(file);
    LoadResult loaded;
    if (recovery.outcome == JournalOutcome::InMemory) {
        loaded = loadDirectoryFromBytes(recovery.bytes, utf8FromPath(file), options);
    } else {
        FileSource source;
        if (Status status = source.open(file, files); !status) {
            return cannotOpen(status, utf8FromPath(file));
        }
        loaded = DirectoryReader(source, utf8FromPath(file), options).read();
    }
    if (loaded.usable()) {
        loaded.directory->fileStamp = stamp;
    }
    return loaded;
}

// Leaves fileStamp unset, as plain bytes have no file behind them; loadDirectory adds it to its
// own results.
LoadResult loadDirectoryFromBytes(std::span<const std::uint8_t> bytes,
                                  const std::string& displayPath, const LoadOptions& options) {
    MemorySource source(bytes);
    return DirectoryReader(source, displayPath, options).read();
}

}  // namespace qd
