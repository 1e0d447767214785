/*
 * Builds contigs by aligning every pair of reads on several threads, uniting the overlapping ones
 * with a union-find, and handing each group in a greedy order to ConsensusBuilder once more. The
 * pairwise overlaps live in one symmetric n x n matrix, which the threads fill and the later steps
 * only read. The group's build can still reject a read, so its result settles who belongs to a
 * contig. Placements of joined reads are written last, when the sort by length has fixed the
 * contig indexes.
 */
#include "readassembler.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

namespace {

// Columns of a pair's consensus that both reads cover; 0 when they do not join.
int overlapOf(const ConsensusBuilder::Read &a, const ConsensusBuilder::Read &b,
              const ConsensusBuilder::Settings &settings)
{
    const Consensus pair = ConsensusBuilder::build({a, b}, settings);
    if (pair.reads.size() != 2 || !pair.reads.at(0).used || !pair.reads.at(1).used)
        return 0;
    // A pair that joined counts at least 1, because 0 is kept for pairs that did not join.
    return std::max(1, pair.multiplyCovered());
}

int findRoot(std::vector<int> &parent, int i)
{
    // Each step also points the node at its grandparent, which shortens the path for later
    // lookups.
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

} // namespace

ReadAssembler::Result ReadAssembler::assemble(const QVector<ConsensusBuilder::Read> &reads)
{
    return assemble(reads, ConsensusBuilder::Settings());
}

ReadAssembler::Result ReadAssembler::assemble(const QVector<ConsensusBuilder::Read> &reads,
                                              const ConsensusBuilder::Settings &settings)
{
    Result result;
    const int n = reads.size();
    result.placements.resize(n);

    // Every pair, on a few threads.
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j)
            pairs.emplace_back(i, j);
    }
    std::vector<int> overlap(std::size_t(n) * n, 0);
    std::atomic<std::size_t> next {0};
    // The atomic counter hands out each pair once, and a pair writes just its own two cells, so
    // the matrix needs no lock.
    const auto work = [&]() {
        for (std::size_t k = next++; k < pairs.size(); k = next++) {
            const auto [i, j] = pairs[k];
            const int o = overlapOf(reads.at(i), reads.at(j), settings);
            overlap[std::size_t(i) * n + j] = o;
            overlap[std::size_t(j) * n + i] = o;
        }
    };
    // Three pairs on a 16-thread machine give 3 threads. The inner maximum covers
    // hardware_concurrency() returning 0, the outer one an empty list of pairs.
    const int threads = int(std::max<std::size_t>(
        1,
        std::min<std::size_t>(
            {pairs.size(), 8, std::max(1u, std::thread::hardware_concurrency())})));
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too; all must be joined before the
    // matrix is read.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();

    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (overlap[std::size_t(i) * n + j] > 0)
                parent[findRoot(parent, i)] = findRoot(parent, j);
        }
    }

    // Groups are numbered by their lowest read index, and their members ascend, since reads are
    // visited in order.
    QVector<QVector<int>> groups;
    QVector<int> groupOf(n, -1);
    for (int i = 0; i < n; ++i) {
        const int root = findRoot(parent, i);
        if (groupOf[root] < 0) {
            groupOf[root] = groups.size();
            groups.append(QVector<int>());
        }
        groups[groupOf[root]].append(i);
    }

    for (const QVector<int> &group : qAsConst(groups)) {
        if (group.size() < 2) {
            result.placements[group.first()].failure = QStringLiteral("it overlaps no other read");
            continue;
        }
        // The order: the read with the most overlap first, then always the read that
        // overlaps the placed ones most.
        const auto total = [&](int i) {
            // The diagonal was never written and stays 0, so a read does not count itself.
            int sum = 0;
            for (int j : group)
                sum += overlap[std::size_t(i) * n + j];
            return sum;
        };
        QVector<int> order {*std::max_element(group.begin(), group.end(),
                                              [&](int a, int b) { return total(a) < total(b); })};
        QVector<int> left = group;
        left.removeOne(order.first());
        while (!left.isEmpty()) {
            // A candidate is rated by its largest single overlap with a placed read, not by the
            // sum: overlaps of 40 and 30 lose to one of 50. Starting from -1 ensures that some
            // candidate is picked, so the loop ends.
            int best = -1;
            int bestOverlap = -1;
            for (int candidate : qAsConst(left)) {
                int o = 0;
                for (int placed : qAsConst(order))
                    o = std::max(o, overlap[std::size_t(candidate) * n + placed]);
                if (o > bestOverlap) {
                    best = candidate;
                    bestOverlap = o;
                }
            }
            order.append(best);
            left.removeOne(best);
        }
        QVector<ConsensusBuilder::Read> ordered;
        for (int i : qAsConst(order))
            ordered.append(reads.at(i));
        Contig contig;
        contig.order = order;
        contig.consensus = ConsensusBuilder::build(ordered, settings);
        for (int k = 0; k < order.size(); ++k) {
            const Consensus::Read &read = contig.consensus.reads.at(k);
            if (!read.used) {
                result.placements[order.at(k)].failure = read.failure;
                continue;
            }
            contig.reads.append(order.at(k));
        }
        // A contig needs two used reads; a lone survivor is reported as overlapping nothing, and
        // the others keep the builder's failure.
        if (contig.reads.size() < 2) {
            for (int i : qAsConst(contig.reads))
                result.placements[i].failure = QStringLiteral("it overlaps no other read");
            continue;
        }
        result.contigs.append(contig);
    }

    // Ties keep the order of the groups.
    std::stable_sort(result.contigs.begin(), result.contigs.end(),
                     [](const Contig &a, const Contig &b) {
                         return a.consensus.bases.size() > b.consensus.bases.size();
                     });
    for (int c = 0; c < result.contigs.size(); ++c) {
        const Contig &contig = result.contigs.at(c);
        for (int k = 0; k < contig.order.size(); ++k) {
            const Consensus::Read &read = contig.consensus.reads.at(k);
            if (!read.used)
                continue;
            Placement &placement = result.placements[contig.order.at(k)];
            placement.contig = c;
            placement.strand = read.strand;
            placement.start = read.first;
            placement.end = read.last;
        }
    }
    return result;
}
