#include "core/HistoryChannels.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Batches waiting for one channel's thread: the reader waits when a channel falls this far
// behind, so that the memory stays bounded (at most this many batches of kBatchValues values).
constexpr std::size_t kQueuedBatches = 8;

// One column counted on its own thread from the batches the reader hands it.
class Channel {
public:
    explicit Channel(const RainflowOptions &options)
    {
        try {
            m_counter = std::make_unique<RainflowCounter>(options);
        } catch (const std::exception &e) {
            m_error = e.what();
        }
        m_thread = std::thread([this] { run(); });
    }

    ~Channel() { stop(true); }
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    void push(std::vector<double> &&values)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_room.wait(lock, [this] { return m_queue.size() < kQueuedBatches || m_abandoned; });
        if (m_abandoned)
            return;
        m_queue.push_back(std::move(values));
        m_ready.notify_one();
    }

    // Ends the input and waits for the count; abandon: without finishing it.
    void stop(bool abandon)
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_closed = true;
            m_abandoned = m_abandoned || abandon;
        }
        m_ready.notify_one();
        m_room.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    ChannelCount take(int column, std::string name)
    {
        ChannelCount c;
        c.column = column;
        c.name = std::move(name);
        c.result = std::move(m_result);
        c.error = std::move(m_error);
        return c;
    }

private:
    void run()
    {
        while (std::optional<std::vector<double>> values = next()) {
            if (!m_counter)
                continue; // refused: the batches are only drained
            try {
                m_counter->add(*values);
            } catch (const std::exception &e) {
                m_error = e.what();
                m_counter.reset();
            }
        }
        if (!m_counter || abandoned())
            return;
        try {
            m_result = m_counter->finish();
        } catch (const std::exception &e) {
            m_error = e.what();
        }
        m_counter.reset();
    }

    std::optional<std::vector<double>> next()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_ready.wait(lock, [this] { return !m_queue.empty() || m_closed; });
        if (m_abandoned || m_queue.empty())
            return std::nullopt;
        std::vector<double> values = std::move(m_queue.front());
        m_queue.pop_front();
        m_room.notify_one();
        return values;
    }

    bool abandoned()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_abandoned;
    }

    std::unique_ptr<RainflowCounter> m_counter;
    std::optional<RainflowResult> m_result;
    std::string m_error;
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<std::vector<double>> m_queue;
    bool m_closed = false;
    bool m_abandoned = false;
    std::thread m_thread; // last: it starts once the rest is made
};

const RainflowOptions &optionsFor(const std::vector<RainflowOptions> &options, std::size_t i)
{
    return options.size() == 1 ? options.front() : options.at(i);
}

bool optionsFit(const std::vector<RainflowOptions> &options, std::size_t columns)
{
    return options.size() == 1 || (!options.empty() && options.size() == columns);
}

using Channels = std::vector<std::unique_ptr<Channel>>;

void startChannels(Channels &channels, const std::vector<RainflowOptions> &options, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        channels.push_back(std::make_unique<Channel>(optionsFor(options, i)));
}

// Runs the read, and with it the channels it starts; then waits for their counts.
template <class Read> std::vector<ChannelCount> countRead(Channels &channels, Read &&read)
{
    HistoryColumnsRead columnsRead;
    try {
        columnsRead = read();
    } catch (...) {
        for (const auto &c : channels)
            c->stop(true);
        throw;
    }
    std::vector<ChannelCount> counts;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        channels[i]->stop(false);
        counts.push_back(channels[i]->take(columnsRead.numbers[i], columnsRead.names[i]));
    }
    return counts;
}

template <class Read>
std::vector<ChannelCount> countColumns(const std::vector<RainflowOptions> &options, Read &&read)
{
    Channels channels;
    const HistoryColumnsSink sink = [&](HistoryColumnsBatch &batch) {
        if (channels.empty()) {
            if (!optionsFit(options, batch.numbers.size()))
                throw HistoryError("The file has " + std::to_string(batch.numbers.size())
                    + " columns to count, but " + std::to_string(options.size())
                    + " sets of options were given.");
            startChannels(channels, options, batch.numbers.size());
        }
        for (std::size_t i = 0; i < channels.size(); ++i)
            channels[i]->push(std::move(batch.values[i]));
    };
    return countRead(channels, [&] { return read(sink); });
}

// Options that do not fit the columns are refused where the one-thread reading refuses them,
// after the faults of its first batch: that reading is left to tell.
struct OptionsDoNotFit { };

// The columns of a file read in pieces on every core (or the options' threads), each piece into
// the values of every column at once. A column is counted as a single run of it counts: in
// pieces, with the first reading for its extremes and a second for its count, as
// PiecewiseCount does; or, when its count follows every cycle, or the file is read on one
// thread, from the first reading's values handed in the file's order to its channel.
class ColumnsInPieces {
public:
    ColumnsInPieces(const std::string &path, const HistoryColumns &columns,
        const std::vector<RainflowOptions> &options, const ReadControl &control)
        : m_path(path)
        , m_columns(columns)
        , m_options(options)
        , m_control(control)
        , m_threads(options.front().threads != 0
                  ? options.front().threads
                  : std::max(1U, std::thread::hardware_concurrency()))
        , m_slots(HistoryPieceSlots(m_threads))
    {
    }

    ~ColumnsInPieces()
    {
        for (const auto &c : m_channels)
            if (c)
                c->stop(true);
    }
    ColumnsInPieces(const ColumnsInPieces &) = delete;
    ColumnsInPieces &operator=(const ColumnsInPieces &) = delete;

    std::vector<ChannelCount> count()
    {
        m_inPieces = !readOnOneThread();
        const ReadControl first = m_inPieces ? HalfOfReading(m_control, 0) : m_control;
        m_read = ReadHistoryColumnsFileInPieces(m_path, m_columns, firstReading(), first);
        for (std::size_t i = 0; i < m_counts.size(); ++i)
            startCount(i);
        if (std::any_of(
                m_counts.begin(), m_counts.end(), [](const auto &c) { return c != nullptr; }))
            secondReading();
        return results();
    }

private:
    // As a single run reads a file on one thread: one thread given, or one piece or less.
    bool readOnOneThread() const
    {
        std::error_code unknown;
        const std::uintmax_t size = std::filesystem::file_size(m_path, unknown);
        const std::size_t piece = m_options.front().chunkBytes;
        return m_threads == 1 || (!unknown && size <= (piece != 0 ? piece : kHistoryPieceBytes));
    }

    HistoryColumnPieces piecesOf() const
    {
        HistoryColumnPieces pieces;
        pieces.threads = m_threads;
        pieces.pieceBytes = m_options.front().chunkBytes;
        return pieces;
    }

    // The columns' counts begin once the columns are known.
    void start(const HistoryColumnsRead &read)
    {
        const std::size_t n = read.numbers.size();
        if (!optionsFit(m_options, n))
            throw OptionsDoNotFit {};
        m_errors.resize(n);
        m_counts.resize(n);
        m_channels.resize(n);
        m_kept.assign(m_slots, std::vector<std::vector<double>>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const RainflowOptions &o = optionsFor(m_options, i);
            if (!m_inPieces || !PiecewiseCount::countsPieces(o)) {
                m_channels[i] = std::make_unique<Channel>(o);
                continue;
            }
            try {
                m_counts[i] = std::make_unique<PiecewiseCount>(o, m_threads);
            } catch (const HistoryError &e) {
                m_errors[i] = e.what();
            }
        }
    }

    HistoryColumnPieces firstReading()
    {
        HistoryColumnPieces pieces = piecesOf();
        pieces.start = [this](const HistoryColumnsRead &read) { start(read); };
        pieces.work = [this](std::size_t slot, std::span<std::vector<double>> values) {
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (m_counts[i])
                    m_counts[i]->extremes(slot, values[i]);
                else if (m_channels[i])
                    m_kept[slot][i].swap(values[i]);
            }
        };
        pieces.join = [this](std::size_t slot) {
            for (std::size_t i = 0; i < m_counts.size(); ++i) {
                if (m_counts[i])
                    m_counts[i]->joinExtremes(slot);
                else if (m_channels[i])
                    m_channels[i]->push(std::move(m_kept[slot][i]));
            }
        };
        return pieces;
    }

    void startCount(std::size_t i)
    {
        if (!m_counts[i])
            return;
        try {
            m_counts[i]->startCount();
        } catch (const HistoryError &e) {
            m_errors[i] = e.what();
            m_counts[i].reset();
        }
    }

    void secondReading()
    {
        HistoryColumnPieces pieces = piecesOf();
        pieces.work = [this](std::size_t slot, std::span<std::vector<double>> values) {
            for (std::size_t i = 0; i < values.size(); ++i)
                if (m_counts[i])
                    m_counts[i]->count(slot, values[i]);
        };
        pieces.join = [this](std::size_t slot) {
            for (const auto &c : m_counts)
                if (c)
                    c->joinCount(slot);
        };
        const HistoryColumnsRead again = ReadHistoryColumnsFileInPieces(
            m_path, m_columns, pieces, HalfOfReading(m_control, 1));
        if (again.stats.samples != m_read.stats.samples)
            throw HistoryError("The file changed while it was read.");
    }

    // A column counted in pieces, or counted again on one thread where its pieces cannot vouch
    // for their count, as a single run does.
    RainflowResult piecewiseResult(std::size_t i)
    {
        const std::uint64_t samples = m_read.stats.samples;
        if (std::optional<RainflowResult> r = m_counts[i]->finish(samples))
            return std::move(*r);
        HistoryFormat format;
        format.column = m_read.numbers[i];
        format.separator = m_columns.separator;
        return m_counts[i]->countAgain(
            m_path, format, samples, ReadControl { m_control.cancel, {} });
    }

    std::vector<ChannelCount> results()
    {
        std::vector<ChannelCount> counts;
        for (std::size_t i = 0; i < m_errors.size(); ++i) {
            if (m_channels[i]) {
                m_channels[i]->stop(false);
                counts.push_back(m_channels[i]->take(m_read.numbers[i], m_read.names[i]));
                continue;
            }
            ChannelCount c;
            c.column = m_read.numbers[i];
            c.name = m_read.names[i];
            c.error = m_errors[i];
            if (m_counts[i]) {
                try {
                    c.result = piecewiseResult(i);
                } catch (const HistoryError &e) {
                    c.error = e.what();
                }
            }
            counts.push_back(std::move(c));
        }
        return counts;
    }

    const std::string &m_path;
    const HistoryColumns &m_columns;
    const std::vector<RainflowOptions> &m_options;
    const ReadControl &m_control;
    unsigned m_threads;
    std::size_t m_slots;
    bool m_inPieces = false;
    HistoryColumnsRead m_read;
    std::vector<std::string> m_errors;
    std::vector<std::unique_ptr<PiecewiseCount>> m_counts; // null for the channels' columns
    Channels m_channels; // null for the columns counted in pieces
    std::vector<std::vector<std::vector<double>>> m_kept; // by slot, then column
};

} // namespace

std::vector<ChannelCount> CountHistoryColumnsFile(const std::string &path,
    const HistoryColumns &columns, const std::vector<RainflowOptions> &options,
    const ReadControl &control)
{
    if (!options.empty()) {
        try {
            return ColumnsInPieces(path, columns, options, control).count();
        } catch (const OptionsDoNotFit &) {
        }
    }
    return countColumns(options, [&](const HistoryColumnsSink &sink) {
        return ReadHistoryColumnsFile(path, columns, sink, control);
    });
}

std::vector<ChannelCount> CountHistoryColumns(std::istream &in, const HistoryColumns &columns,
    const std::vector<RainflowOptions> &options, const ReadControl &control)
{
    return countColumns(options, [&](const HistoryColumnsSink &sink) {
        return ReadHistoryColumns(in, columns, sink, control);
    });
}
