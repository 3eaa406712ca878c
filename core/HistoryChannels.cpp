#include "core/HistoryChannels.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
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

// The file's pieces are read on every core (or options' threads), each piece into the values of
// every column at once, and handed in the file's order to the columns' channels.
std::vector<ChannelCount> countColumnsInPieces(const std::string &path,
    const HistoryColumns &columns, const std::vector<RainflowOptions> &options,
    const ReadControl &control)
{
    Channels channels;
    std::vector<std::vector<std::vector<double>>> slots;
    HistoryColumnPieces pieces;
    pieces.threads = options.front().threads != 0
        ? options.front().threads
        : std::max(1U, std::thread::hardware_concurrency());
    pieces.pieceBytes = options.front().chunkBytes;
    pieces.start = [&](const HistoryColumnsRead &read) {
        if (!optionsFit(options, read.numbers.size()))
            throw OptionsDoNotFit {};
        startChannels(channels, options, read.numbers.size());
        slots.resize(HistoryPieceSlots(pieces.threads));
    };
    pieces.work = [&](std::size_t slot, std::span<std::vector<double>> values) {
        std::vector<std::vector<double>> &kept = slots[slot];
        kept.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            kept[i].swap(values[i]);
    };
    pieces.join = [&](std::size_t slot) {
        for (std::size_t i = 0; i < channels.size(); ++i)
            channels[i]->push(std::move(slots[slot][i]));
    };
    return countRead(
        channels, [&] { return ReadHistoryColumnsFileInPieces(path, columns, pieces, control); });
}

} // namespace

std::vector<ChannelCount> CountHistoryColumnsFile(const std::string &path,
    const HistoryColumns &columns, const std::vector<RainflowOptions> &options,
    const ReadControl &control)
{
    if (!options.empty()) {
        try {
            return countColumnsInPieces(path, columns, options, control);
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
