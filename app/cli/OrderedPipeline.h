// Work on worker threads whose results are put out in the order it was handed in.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The worker threads take batches in any order, each with a state of its own; one writer
// thread puts them out in the order they were handed in. At most a few batches per thread are
// under way, so memory stays bounded however long the input is. A Batch has a `sequence` and a
// `clear()` that empties it and keeps its buffers.
template <typename Batch, typename WorkerState> class OrderedPipeline {
public:
    using Work = std::function<void(Batch &, WorkerState &)>;
    using Emit = std::function<void(Batch &)>;

    OrderedPipeline(unsigned jobs, Work work, Emit emit)
        : m_work(std::move(work))
        , m_emit(std::move(emit))
        , m_jobs(std::max(jobs, 1u))
        , m_mostUnderWay(4 * m_jobs)
    {
        m_writer = std::thread([this] { writeLoop(); });
    }

    ~OrderedPipeline() { finish(); }

    // An empty batch, one written before where there is one: its buffers keep their size, so
    // that the output of every batch does not cost fresh pages.
    std::unique_ptr<Batch> fresh()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                std::unique_ptr<Batch> batch = std::move(m_free.back());
                m_free.pop_back();
                return batch;
            }
        }
        return std::make_unique<Batch>();
    }

    void push(std::unique_ptr<Batch> batch)
    {
        std::unique_lock lock(m_mutex);
        m_space.wait(lock, [this] { return m_pushed - m_emitted < m_mostUnderWay; });
        batch->sequence = m_pushed++;
        m_todo.push_back(std::move(batch));
        // A thread more only when none is free: a short run does not wait for threads to start
        // that would find nothing to do.
        if (m_idle == 0 && m_workers.size() < m_jobs)
            m_workers.emplace_back([this] { workLoop(); });
        else
            m_workReady.notify_one();
    }

    // Waits until every batch handed in is written.
    void finish()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_closing)
                return;
            m_closing = true;
        }
        m_workReady.notify_all();
        m_doneReady.notify_all();
        m_writer.join();
        for (std::thread &worker : m_workers)
            worker.join();
    }

private:
    void workLoop()
    {
        WorkerState state;
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_workReady.wait(lock, [this] { return m_closing || !m_todo.empty(); });
            --m_idle;
            if (m_todo.empty())
                return;
            std::unique_ptr<Batch> batch = std::move(m_todo.front());
            m_todo.pop_front();
            lock.unlock();
            m_work(*batch, state);
            lock.lock();
            const std::uint64_t sequence = batch->sequence;
            m_done.emplace(sequence, std::move(batch));
            if (sequence == m_emitted)
                m_doneReady.notify_one();
        }
    }

    void writeLoop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_doneReady.wait(lock, [this] {
                return m_done.count(m_emitted) > 0 || (m_closing && m_emitted == m_pushed);
            });
            const auto next = m_done.find(m_emitted);
            if (next == m_done.end())
                return;
            std::unique_ptr<Batch> batch = std::move(next->second);
            m_done.erase(next);
            lock.unlock();
            m_emit(*batch);
            batch->clear();
            lock.lock();
            m_free.push_back(std::move(batch));
            ++m_emitted;
            m_space.notify_one();
        }
    }

    Work m_work;
    Emit m_emit;
    const unsigned m_jobs;
    const std::uint64_t m_mostUnderWay;
    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_doneReady;
    std::condition_variable m_space;
    std::deque<std::unique_ptr<Batch>> m_todo;
    std::map<std::uint64_t, std::unique_ptr<Batch>> m_done;
    std::vector<std::unique_ptr<Batch>> m_free;
    std::uint64_t m_pushed = 0;
    std::uint64_t m_emitted = 0;
    bool m_closing = false;
    unsigned m_idle = 0; // workers waiting for a batch
    std::vector<std::thread> m_workers;
    std::thread m_writer;
};
