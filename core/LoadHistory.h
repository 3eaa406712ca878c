// Load histories as text: one value a line or in columns, read as a stream of numbers.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// How the fields of a line are separated. Auto decides from the first data line:
// a ";" makes Semicolon; else a tab makes Blanks; else a "," makes Comma, unless the line only
// reads as numbers split at blanks with decimal commas ("1,5 2,5"), or it is one number with a
// decimal comma ("1,5": one comma with digits on both sides) and no header line above it holds a
// comma. Such a file is one column; a later line with more commas is refused as no number.
enum class HistorySeparator { Auto, Blanks, Comma, Semicolon };

// Which column holds the history and how the columns are separated. A decimal comma is read
// wherever the separator is not a comma.
struct HistoryFormat {
    int column = 1; // 1-based; used when columnName is empty
    std::string columnName; // a header field, compared after trimming blanks and quotes
    HistorySeparator separator = HistorySeparator::Auto;
};

// Where the user gave a count's inputs. Each place writes a column number its own way and words
// its refusals for its own reader.
enum class EnteredIn {
    // The history dialog's fields: a whole number as an int field reads it (a sign and leading
    // zeros allowed, up to 2147483647; a longer number is taken for a name), the text trimmed.
    Dialog,
    // vizo-cli's options: a column number is digits only, at most six; "+1" or "-1" is a name.
    CommandLine,
};

// A column chosen by its text, or the sentence that refuses the text.
struct ColumnChoice {
    std::optional<HistoryFormat> format; // the column; the separator is left to Auto
    std::string refusal; // empty when format is set
};

// The column the user typed: its number (1 is the first) or the name of a header field; a text
// that is no number is a name. Refused: a number below 1 (and on the command line one of more
// than six digits), and in the dialog an empty text; on the command line an empty text is
// column 1, as when no column is given.
ColumnChoice ChooseHistoryColumn(std::string_view text, EnteredIn place);

// The column a count takes when the user names none.
struct DefaultColumn {
    int column = 1;
    // Why, for the user in the words of the place: which column is taken and which were passed
    // over and why. Empty for a history of one column, and for one whose start cannot be read
    // (its count then says what is wrong).
    std::string reason;
};

// The start of a history that ChooseDefaultColumn looks at: enough lines for any load channel
// sampled as measured loads are to rise and fall, few enough to be read while a dialog opens.
inline constexpr std::size_t kColumnSurveyBytes = std::size_t(1) << 20;

// The first column whose values both rise and fall within the first kColumnSurveyBytes: a time
// or index column only rises and a status column stays constant, and neither is a load. A
// column that cannot be read there is taken too, so that its count tells why. Column 1 when no
// column rises and falls. Reads a regular file only; never throws.
DefaultColumn ChooseDefaultColumn(std::istream &in, EnteredIn place);
DefaultColumn ChooseDefaultColumnOfFile(const std::string &path, EnteredIn place);

// The column as a message names it: 'column 2 ("force")', 'column 2', or 'column "force"' for a
// name the header does not hold. `names` as HistoryPreview::names.
std::string DescribeHistoryColumn(
    const HistoryFormat &format, const std::vector<std::string> &names);

// A count of fewer than two cycles whose history only rises or only falls (two turning points,
// after the gate): a time or index column, not a load. The refusal that names the column (as
// DescribeHistoryColumn gives it), in the words of the place; nullopt for any other count.
std::optional<std::string> RefuseMonotonicCount(double cycles, std::uint64_t turningPoints,
    double gate, std::string_view column, EnteredIn place);

// A file that cannot be read as a history, or options that cannot be used; what() is a sentence
// for the user. line() is the 1-based line it is about, 0 when it is about no single line.
class HistoryError : public std::runtime_error {
public:
    explicit HistoryError(const std::string &message, std::uint64_t line = 0);
    std::uint64_t line() const noexcept { return m_line; }

private:
    std::uint64_t m_line;
};

// The read stopped because the caller's cancel flag was set.
class HistoryCancelled : public std::runtime_error {
public:
    HistoryCancelled();
};

// For a reader on a worker thread. Both are looked at after every chunk of at most
// kHistoryChunkBytes, so a cancel takes effect within a millisecond or so on a local disk.
struct ReadControl {
    const std::atomic<bool> *cancel = nullptr;
    // Bytes read so far and the size of the whole input, 0 when the input's size is unknown.
    std::function<void(std::uint64_t bytesRead, std::uint64_t bytesTotal)> progress;
};

// The control of one of two readings of a file (pass 0 or 1): each is half of the progress.
ReadControl HalfOfReading(const ReadControl &control, int pass);

inline constexpr std::size_t kHistoryChunkBytes = std::size_t(1) << 16;
// A longer line is refused: it bounds the reader's memory whatever the input.
inline constexpr std::size_t kHistoryMaxLineBytes = std::size_t(1) << 20;
// The header lines before the first line of numbers are kept whole for their names, up to this
// many bytes together; a longer header is refused.
inline constexpr std::size_t kHistoryMaxHeaderBytes = std::size_t(16) << 20;

// Receives the values in the order read, a batch at a time.
using HistorySink = std::function<void(std::span<const double> values)>;

struct HistoryReadStats {
    std::uint64_t samples = 0;
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;
    int column = 0; // the 1-based column read, also when it was chosen by name
    HistorySeparator separator = HistorySeparator::Auto; // as decided from the first data line
};

// Reads the whole input, passing its values to `sink`. The data begin at the first line whose
// fields are all numbers; the lines before it are a header and skipped (a title or a date may
// hold numbers among words). A line whose first non-blank is "#" and a blank line are skipped
// anywhere. After that every line must hold a number in the column.
// Throws HistoryError (an empty input, a UTF-16 file, no number line, a header longer than
// kHistoryMaxHeaderBytes, a field that is no finite number, a missing column, a line longer than
// kHistoryMaxLineBytes, a read error) or HistoryCancelled; what the sink received before is then to
// be discarded. Memory stays within the header, the longest line and a chunk, and one batch of
// values.
HistoryReadStats ReadHistory(std::FILE *file, const HistoryFormat &format, const HistorySink &sink,
    const ReadControl &control = {}, std::uint64_t totalBytes = 0);
HistoryReadStats ReadHistory(std::istream &in, const HistoryFormat &format, const HistorySink &sink,
    const ReadControl &control = {}, std::uint64_t totalBytes = 0);
// A regular file by path; its size is the progress total.
HistoryReadStats ReadHistoryFile(const std::string &path, const HistoryFormat &format,
    const HistorySink &sink, const ReadControl &control = {});

// Several columns of one history in one read: the lines as ReadHistory reads them, each data line
// giving one value to every chosen column.
struct HistoryColumns {
    // Each by number or by name (their separators are not looked at); empty with `all`.
    std::vector<HistoryFormat> columns;
    bool all = false; // every column of the first data line
    HistorySeparator separator = HistorySeparator::Auto;
};

// One batch: values[i] holds the next values of column numbers[i] (1-based), all of one length.
// The sink may take the vectors' contents; they are refilled.
struct HistoryColumnsBatch {
    std::span<const int> numbers;
    std::span<std::vector<double>> values;
};
using HistoryColumnsSink = std::function<void(HistoryColumnsBatch &batch)>;

struct HistoryColumnsRead {
    HistoryReadStats stats; // samples: of each column
    std::vector<int> numbers; // the columns read, in the order chosen
    std::vector<std::string> names; // their header names, empty where there is none
};

// Throws as ReadHistory does; a missing column is named as there.
HistoryColumnsRead ReadHistoryColumns(std::istream &in, const HistoryColumns &columns,
    const HistoryColumnsSink &sink, const ReadControl &control = {}, std::uint64_t totalBytes = 0);
HistoryColumnsRead ReadHistoryColumnsFile(const std::string &path, const HistoryColumns &columns,
    const HistoryColumnsSink &sink, const ReadControl &control = {});

// The first lines of a history for a dialog that lets the user choose the column.
struct HistoryPreview {
    std::vector<std::string> lines; // as they are, without line ends; each cut to 4096 bytes
    // 1-based, also when it lies past the lines shown; 0 when the header is not over within the
    // preview's reach (kHistoryMaxHeaderBytes and more).
    std::uint64_t firstDataLine = 0;
    int columnCount = 0; // fields of the first data line
    // A name per column (empty where there is none): the first header line with columnCount
    // fields, else the last header line. A column chosen by name is looked up here first.
    std::vector<std::string> names;
    HistorySeparator separator = HistorySeparator::Auto;
};

// Keeps no more than maxLines lines from the input's start; reads on to the first line of numbers
// for the names (no further than twice kHistoryMaxHeaderBytes).
HistoryPreview PreviewHistory(
    std::istream &in, std::size_t maxLines, HistorySeparator separator = HistorySeparator::Auto);
HistoryPreview PreviewHistoryFile(const std::string &path, std::size_t maxLines,
    HistorySeparator separator = HistorySeparator::Auto);

// A history file read on several threads: its data lines are cut into pieces at line ends, and
// each piece is read on its own. work(slot, values) gets all the values of a piece, on any of the
// threads; join(slot) then follows for the pieces one at a time in their order. A slot is a place
// for what the work leaves for its join, free again after the join; there are
// HistoryPieceSlots(threads) of them. The first fault in the file's order (with its line number),
// or an exception from work or join, ends the reading and is thrown. On one thread, work and
// join follow the pieces in their order, each join right after its piece's work.
inline constexpr std::size_t kHistoryPieceBytes = std::size_t(512) << 10;
struct HistoryPieces {
    unsigned threads = 1;
    std::size_t pieceBytes = 0; // 0: kHistoryPieceBytes; a piece holds whole lines, may be longer
    std::function<void(std::size_t slot, std::span<const double> values)> work;
    std::function<void(std::size_t slot)> join;
};

std::size_t HistoryPieceSlots(unsigned threads);

// Memory: a piece and its values on each thread, and the slots.
HistoryReadStats ReadHistoryFileInPieces(const std::string &path, const HistoryFormat &format,
    const HistoryPieces &pieces, const ReadControl &control = {});

// Several columns of a history file read in pieces on several threads, as
// ReadHistoryFileInPieces reads one: every data line of a piece gives one value to each chosen
// column. start(columns) follows once the columns are known (from the first data line) and
// before any work; work(slot, values) gets values[i], all of the piece's values of column
// numbers[i], and may take their contents; join(slot) then follows in the pieces' order. The
// faults are ReadHistoryColumns's, the first in the file's order thrown. Memory: a piece and its
// values on each thread, and the slots.
struct HistoryColumnPieces {
    unsigned threads = 1;
    std::size_t pieceBytes = 0; // 0: kHistoryPieceBytes
    std::function<void(const HistoryColumnsRead &columns)> start;
    std::function<void(std::size_t slot, std::span<std::vector<double>> values)> work;
    std::function<void(std::size_t slot)> join;
};

HistoryColumnsRead ReadHistoryColumnsFileInPieces(const std::string &path,
    const HistoryColumns &columns, const HistoryColumnPieces &pieces,
    const ReadControl &control = {});
