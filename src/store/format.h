#pragma once

// Layout constants of the directory file and of record texts. Every reader and writer of the
// format takes its numbers from here.

#include <cstddef>
#include <cstdint>

namespace qd::format {

// File layout (files written by creation and optimisation).
inline constexpr std::size_t kHeaderSize = 736;
inline constexpr std::size_t kHeaderFileOffset = 4;
inline constexpr std::size_t kBaseDataOffset = kHeaderFileOffset + kHeaderSize;  // 740
inline constexpr std::size_t kChangeBlockPrefix = 8;  // stamp + plain-size hint
inline constexpr std::size_t kBaseTrailerSize = 8;    // base-data length + second stamp copy
inline constexpr std::size_t kStampSize = 4;
inline constexpr std::size_t kBlockSizesSize = 8;   // plain size and packed size of a base block
inline constexpr std::size_t kMinChangeRegion = 5;  // more than 4 bytes beyond X

// Record text bytes.
inline constexpr std::uint8_t kFirstColumnMarker = 0x01;
inline constexpr std::uint8_t kLastColumnMarker = 0x08;
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kPrefixMode = 0x1D;
inline constexpr std::uint8_t kAnywhereMode = 0x1E;
inline constexpr std::uint8_t kRecordSeparator = 0x1E;
inline constexpr std::uint8_t kUnitSeparator = 0x1F;
inline constexpr char kDeletionMarker[] = "\x1F";

// True for the bytes that a value may not contain.
constexpr bool isForbiddenValueByte(std::uint8_t b) {
    return (b >= kFirstColumnMarker && b <= kLastColumnMarker) || b == kLineFeed ||
           b == kRecordSeparator || b == kUnitSeparator;
}

// Record store layout: 3-byte number, 2-byte length, text.
inline constexpr std::size_t kRecordNumberSize = 3;
inline constexpr std::size_t kRecordHeaderSize = 5;
inline constexpr std::size_t kMaxRecordLength = 0xFFFF;
inline constexpr std::size_t kMaxStoredText = kMaxRecordLength - kRecordHeaderSize;
// The longest base text a record holds: the store adds column marker 1 in front of it.
inline constexpr std::size_t kMaxBaseText = kMaxStoredText - 1;
inline constexpr std::uint32_t kMaxRecordNumber = 0xFFFFFF;
inline constexpr std::uint32_t kMaxKeyedRecordNumber = 9'999'999;
inline constexpr std::size_t kRecordKeyDigits = 7;

// Editing and pasting keep a record text within this many bytes.
inline constexpr std::size_t kMaxEditedText = 64000;

// Stores grow by this many bytes (the header's store reserve as replaced after loading).
inline constexpr std::size_t kStoreGrowthStep = 100000;
// Store reserve written by creation; optimisation writes 6 per record plus the growth step.
inline constexpr std::int32_t kNewDirectoryStoreReserve = 10000;
inline constexpr std::int32_t kOptimisedReservePerRecord = 6;

// Limits that protect the reader from hostile sizes. Real towns stay far below them.
inline constexpr std::size_t kMaxStoreBytes = std::size_t{1} << 30;
inline constexpr std::size_t kMaxChangeText = std::size_t{1} << 30;
inline constexpr std::size_t kMaxStoreReserve =
    6 * std::size_t{kMaxRecordNumber} + kStoreGrowthStep;
inline constexpr std::size_t kMaxDeflateRatio = 1032;

// Scramble parameters. The seeds, the two draw ranges and the mask byte are this program's own;
// every reader and writer must use the same values.
inline constexpr std::uint32_t kScrambleMultiplier = 134775813;
inline constexpr std::uint32_t kHeaderSeed = 0x51D0C3A7;
inline constexpr std::uint32_t kResidentialSeed = 0x2F6B19E5;
inline constexpr std::uint32_t kOrganisationSeed = 0x7C4E8D31;
inline constexpr std::uint32_t kHeaderDrawRange = 256;
inline constexpr std::uint32_t kBlockDrawRange = 251;
inline constexpr std::uint8_t kChangeMaskByte = 0xA5;

inline constexpr std::size_t kResidentialScrambleStart = 20;
inline constexpr std::size_t kResidentialScrambleDivisor = 97;
inline constexpr std::size_t kOrganisationScrambleStart = 22;
inline constexpr std::size_t kOrganisationScrambleDivisor = 137;
inline constexpr std::size_t kChangeMaskStart = 20;
inline constexpr std::size_t kChangeMaskStep = 7;

// Streams are written with libdeflate, at the first of these levels that beats zlib level 9. On
// the demo town's residential text level 5 writes 2.1% less than zlib level 9 in 0.34 of its time
// (level 6: 2.9% less in 0.43, more than optimising can spend); on its organisation text levels 5
// and 6 do not beat it clearly, level 7 writes 1.3% less in 0.47 of the time. Where no level beats
// zlib level 9, zlib writes the stream itself, so that none comes out longer.
inline constexpr int kCompressionLevels[] = {5, 6, 7, 8, 9};
// Up to this many plain bytes both compressors run on the whole text and the shorter stream is
// kept; larger texts choose by a sample spread over the text, with a margin.
inline constexpr std::size_t kZlibComparisonLimit = std::size_t{1} << 20;
inline constexpr std::size_t kCompressionSamplePieces = 4;
inline constexpr std::size_t kCompressionSamplePiece = std::size_t{128} << 10;
inline constexpr double kCompressionSampleMargin = 0.995;
inline constexpr int kZlibLevel = 9;

// Header field offsets (unscrambled image).
namespace header {
inline constexpr std::size_t kFormatLetter = 0;
inline constexpr std::size_t kTitle = 1;
inline constexpr std::size_t kTitleSlot = 31;
inline constexpr std::size_t kCaption = 32;
inline constexpr std::size_t kCaptionSlot = 51;
inline constexpr std::size_t kNumberLength = 84;
inline constexpr std::size_t kResidentialColumnCount = 88;
inline constexpr std::size_t kOrganisationColumnCount = 92;
inline constexpr std::size_t kStoreReserve = 96;
inline constexpr std::size_t kResidentialFieldSet = 100;
inline constexpr std::size_t kOrganisationFieldSet = 101;
inline constexpr std::size_t kResidentialLayout = 104;
inline constexpr std::size_t kOrganisationLayout = 188;
inline constexpr std::size_t kLayoutEntrySize = 12;
inline constexpr std::size_t kResidentialWidths = 288;
inline constexpr std::size_t kOrganisationWidths = 320;
inline constexpr std::size_t kWidthSlots = 8;
inline constexpr std::size_t kRestoreMark = 352;
inline constexpr std::size_t kRestoreMarkSlot = 31;
inline constexpr std::size_t kDescription = 383;
inline constexpr std::size_t kDescriptionSlot = 251;
inline constexpr std::size_t kCheckLetter = 734;
}  // namespace header

inline constexpr char kFormatLetterA = 'A';
inline constexpr char kDefaultRestoreMark[] = "Abonix_Uni";
inline constexpr char kFileExtension[] = ".qd";
inline constexpr char kBackupExtension[] = ".~qd";
// A file written anew is first written beside its target under the target's name, six random
// characters of its own and this suffix, then moved over the target.
inline constexpr char kTemporarySuffix[] = ".tmp";

// Save journal beside the directory file: magic, change-block offset (8 bytes), identity of the
// directory file (4), change-block length (8), the change block, and a crc32 over all before it.
inline constexpr char kJournalSuffix[] = ".journal";
inline constexpr char kJournalMagic[] = "QDJOURN1";
inline constexpr std::size_t kJournalMagicSize = sizeof kJournalMagic - 1;
inline constexpr std::size_t kJournalHeaderSize = kJournalMagicSize + 8 + 4 + 8;
inline constexpr std::size_t kJournalChecksumSize = 4;

// Optimisation draws the version stamp from 0 up to this value.
inline constexpr std::uint32_t kMaxVersionStamp = 2147483646;

}  // namespace qd::format
