#ifndef VELUTRA_ORDEREDPOOL_H
#define VELUTRA_ORDEREDPOOL_H

#include <QCalendar>

#include <sched.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

/// Runs jobs 0..count-1 on a few threads and hands their results to the calling thread in
/// order. Workers stay at most a window of jobs ahead of the results handed on, so that the
/// results waiting at any time are a few, whatever the number of jobs.
template<typename Result> class OrderedPool
{
public:
    /// The workers worth starting: the processors this process may run on (a process pinned
    /// to a few runs no faster with more threads, and spends more), at most maximum.
    static int workerCount(int maximum)
    {
        int processors = 0;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof(set), &set) == 0)
            processors = CPU_COUNT(&set);
        if (processors < 1)
            processors = int(std::thread::hardware_concurrency());
        return processors < 1 ? 1 : (processors < maximum ? processors : maximum);
    }

    /// threads: worker threads (at least 1); ahead: how many results may wait at most.
    OrderedPool(int threads, int ahead)
        : mThreads(threads)
        , mAhead(ahead)
    { }

    /// Runs job(i) for every i and calls consume(i, result) in the order of i, on this thread.
    void run(int count, const std::function<Result(int)> &job,
             const std::function<void(int, Result &)> &consume);

private:
    int mThreads;
    int mAhead;
};

template<typename Result>
void OrderedPool<Result>::run(int count, const std::function<Result(int)> &job,
                              const std::function<void(int, Result &)> &consume)
{
    const int ahead = mAhead < 1 ? 1 : mAhead;
    // A ring of ahead slots: job i writes slot i % ahead once job i - ahead was consumed.
    std::vector<std::optional<Result>> waiting(static_cast<std::size_t>(ahead));
    std::mutex mutex;
    std::condition_variable ready; // a slot was filled
    std::condition_variable room; // a slot was emptied
    int next = 0; // the next job to hand to a worker
    int consumed = 0; // jobs whose result was handed on

    const auto work = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            room.wait(lock, [&] { return next >= count || next < consumed + ahead; });
            if (next >= count)
                return;
            const int i = next++;
            lock.unlock();
            Result result = job(i);
            lock.lock();
            waiting[std::size_t(i % ahead)] = std::move(result);
            ready.notify_all();
        }
    };

    // Qt 5 fills its table of calendars on first use, without a lock: dates parsed or written
    // by several workers at once could come out invalid or empty. Filled here, before any
    // worker starts, the table is only read afterwards. (Not at start-up: a run of one file
    // has no workers and would only pay the pages it touches.)
    const QCalendar gregorian;
    Q_UNUSED(gregorian)

    const int workers = mThreads < 1 ? 1 : (mThreads < count ? mThreads : count);
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(workers));
    for (int t = 0; t < workers; ++t)
        threads.emplace_back(work);

    for (int i = 0; i < count; ++i) {
        std::optional<Result> result;
        {
            std::unique_lock<std::mutex> lock(mutex);
            std::optional<Result> &slot = waiting[std::size_t(i % ahead)];
            ready.wait(lock, [&] { return slot.has_value(); });
            result = std::move(slot);
            slot.reset();
        }
        consume(i, *result);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ++consumed;
        }
        room.notify_all();
    }
    for (std::thread &thread : threads)
        thread.join();
}

#endif
