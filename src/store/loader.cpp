#include "store/loader.h"

#include <cstdint>
#include <memory>
#include <system_error>
#include <utility>

#include "store/byte_source.h"
#include "store/change_text.h"
#include "store/format.h"
#include "store/journal.h"
#include "store/messages.h"
#include "store/packing.h"
#include "store/store_builder.h"

namespace qd {

namespace {

using format::kBaseTrailerSize;
using format::kBlockSizesSize;
using format::kStampSize;

// A stream of n bytes cannot inflate to more than about kMaxDeflateRatio * n bytes.
constexpr std::uint64_t kDeflateRatioSlack = 64;

using Buffer = std::unique_ptr<std::uint8_t[]>;

LoadResult cannotOpen(const Status& status) {
    LoadResult failed;
    failed.status = LoadStatus::CannotOpen;
    failed.kind = MessageKind::Error;
    failed.message = status.message();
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
        return loaded;
    }

private:
    // Locates the header through X and Y and reads it. A file that cannot be read at all is
    // CannotOpen; a header that cannot be located or read is DamagedHeader.
    LoadStatus readHeader() {
        std::int32_t changeOffset = 0;
        if (!m_source.readInt32(0, changeOffset)) {
            return m_source.readError() ? LoadStatus::DamagedHeader : LoadStatus::CannotOpen;
        }
        return locateHeader(changeOffset) ? LoadStatus::Ok : LoadStatus::DamagedHeader;
    }

    bool locateHeader(std::int32_t changeOffset) {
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
        if (region < format::kMinChangeRegion) {
            return LoadStatus::Ok;
        }
        std::uint32_t stamp = 0;
        if (!m_source.readUint32(m_changeOffset, stamp)) {
            return LoadStatus::DamagedChangeBlock;
        }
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
        Buffer packed = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        return m_source.read(m_changeOffset + format::kChangeBlockPrefix, {packed.get(), size}) &&
               unpackChangeText({packed.get(), size}, sizeHint, text, format::kMaxChangeText);
    }

    bool readBaseData() {
        std::uint32_t stamp = 0;
        if (!m_source.readUint32(m_baseOffset, stamp) || stamp != m_directory->versionStamp) {
            return false;
        }
        const std::int32_t reserve = m_directory->header.storeReserve();
        if (reserve < 0 || static_cast<std::uint64_t>(reserve) > format::kMaxStoreReserve) {
            return false;
        }
        std::uint64_t offset = m_baseOffset + kStampSize;
        return readBaseBlock(offset, TableKind::Residential, static_cast<std::size_t>(reserve)) &&
               readBaseBlock(offset, TableKind::Organisation, static_cast<std::size_t>(reserve));
    }

    // Reads the block at `offset`, builds the table's store and moves `offset` behind the block.
    bool readBaseBlock(std::uint64_t& offset, TableKind table, std::size_t reserve) {
        std::int32_t plainSize = 0;
        std::int32_t packedSize = 0;
        if (!m_source.readInt32(offset, plainSize) || !m_source.readInt32(offset + 4, packedSize) ||
            plainSize < 0 || packedSize < 0) {
            return false;
        }
        offset += kBlockSizesSize;
        const auto plain = static_cast<std::size_t>(plainSize);
        const auto size = static_cast<std::size_t>(packedSize);
        if (!m_source.contains(offset, size) || plain > format::kMaxStoreBytes ||
            plain > size * format::kMaxDeflateRatio + kDeflateRatioSlack) {
            return false;
        }
        const std::uint64_t at = offset;
        offset += size;
        Table& target = m_directory->table(table);
        return buildStore(
            size, [&](std::span<std::uint8_t> into) { return m_source.read(at, into); }, plain,
            reserve, table, target.changes, target.store);
    }

    void finishDirectory() {
        DirectoryHeader& header = m_directory->header;
        header.setStoreReserve(static_cast<std::int32_t>(format::kStoreGrowthStep));
        for (Table* table : {&m_directory->residential, &m_directory->organisation}) {
            table->columnCount = header.columnCount(table->kind);
            table->fields = buildFieldTables(header, table->kind);
        }
    }

    LoadResult result(LoadStatus status) const {
        LoadResult loaded;
        loaded.status = status;
        switch (status) {
            case LoadStatus::VersionMismatch:
                loaded.kind = MessageKind::Information;
                loaded.message = messages::versionMismatch(m_displayPath);
                break;
            case LoadStatus::DamagedChangeBlock:
                loaded.kind = MessageKind::Information;
                loaded.message = messages::damagedChangeBlock(m_displayPath);
                break;
            case LoadStatus::CannotOpen:
                return cannotOpen(m_source.readError());
            case LoadStatus::DamagedHeader:
                loaded.kind = MessageKind::Error;
                loaded.message = messages::kDamagedHeader;
                break;
            case LoadStatus::UnsupportedFormat:
                loaded.kind = MessageKind::Error;
                loaded.message = std::string(messages::kUnsupportedFormat) + m_options.webAddress;
                break;
            case LoadStatus::DamagedBase:
                loaded.kind = MessageKind::Information;
                loaded.message = messages::kDamagedBase;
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
    std::uint64_t m_changeOffset = 0;  // X
    std::uint64_t m_baseOffset = 0;    // X - Y
};

}  // namespace

LoadResult loadDirectory(const std::filesystem::path& file, const LoadOptions& options) {
    std::error_code error;
    if (!std::filesystem::exists(file, error) && !error) {
        LoadResult missing;
        missing.status = LoadStatus::MissingFile;
        return missing;
    }
    // A save cut short by a crash is finished before anything is read.
    const JournalRecovery recovery = recoverJournal(file);
    if (recovery.outcome == JournalOutcome::InMemory) {
        return loadDirectoryFromBytes(recovery.bytes, file.string(), options);
    }
    FileSource source;
    if (Status status = source.open(file); !status) {
        return cannotOpen(status);
    }
    return DirectoryReader(source, file.string(), options).read();
}

LoadResult loadDirectoryFromBytes(std::span<const std::uint8_t> bytes,
                                  const std::string& displayPath, const LoadOptions& options) {
    MemorySource source(bytes);
    return DirectoryReader(source, displayPath, options).read();
}

}  // namespace qd
