/*
 * Solves small dense least-squares problems whose unknowns must not be negative, working from the
 * normal equations (gram as A'A, correlation as A'b) rather than from A itself. The solver grows a
 * passive set of columns allowed to be positive, solves for these without constraint through a
 * Cholesky factorisation, and drops columns that would turn negative. Matrices are square, stored
 * row by row in flat vectors. A size mismatch or a pivot too near zero is reported as false or an
 * empty vector.
 */
#include "nnls.h"

#include <cmath>
#include <limits>

namespace {

// The rows and columns of gram in set, and the entries of correlation in set.
QVector<double> subMatrix(const QVector<double> &gram, int n, const QVector<int> &set)
{
    // Keeps the order of set, which must match the order of the right-hand side: for n = 3, set
    // {0, 2} picks entries 0, 2, 6 and 8.
    const int k = set.size();
    QVector<double> m(k * k);
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c)
            m[r * k + c] = gram[set[r] * n + set[c]];
    return m;
}

// The unconstrained least-squares solution over the passive set, scattered into a vector of n.
bool passiveSolution(const QVector<double> &gram, const QVector<double> &correlation, int n,
                     const QVector<int> &passive, QVector<double> *z)
{
    QVector<double> v(passive.size());
    for (int i = 0; i < passive.size(); ++i)
        v[i] = correlation[passive[i]];
    if (!Nnls::choleskySolve(subMatrix(gram, n, passive), v))
        return false;
    // Entries outside the passive set become exactly 0, which the step and the final copy in
    // solve() rely on.
    z->fill(0.0, n);
    for (int i = 0; i < passive.size(); ++i)
        (*z)[passive[i]] = v[i];
    return true;
}

} // namespace

// Factorises its own copy of m as L L', reading only the lower triangle, and replaces v by the
// solution. On false v is unchanged, since substitution starts after the last pivot has passed.
bool Nnls::choleskySolve(QVector<double> m, QVector<double> &v)
{
    const int k = v.size();
    if (m.size() != k * k)
        return false;
    for (int j = 0; j < k; ++j) {
        double d = m[j * k + j];
        for (int p = 0; p < j; ++p)
            d -= m[j * k + p] * m[j * k + p];
        // Written as a negated comparison so that a NaN pivot fails too. Two identical columns,
        // {1, 1; 1, 1}, leave a second pivot of 1 - 1 = 0 and are refused.
        if (!(d > 1e-12 * std::max(1.0, std::fabs(m[j * k + j]))))
            return false;
        d = std::sqrt(d);
        m[j * k + j] = d;
        for (int i = j + 1; i < k; ++i) {
            double s = m[i * k + j];
            for (int p = 0; p < j; ++p)
                s -= m[i * k + p] * m[j * k + p];
            m[i * k + j] = s / d;
        }
    }
    // Forward substitution with L, then backward with its transpose, both in place. For m = {4, 2;
    // 2, 5} and v = {8, 10}, L holds 2, 1, 2; the first pass gives {4, 3}, the second {1.25, 1.5}.
    for (int i = 0; i < k; ++i) {
        double s = v[i];
        for (int p = 0; p < i; ++p)
            s -= m[i * k + p] * v[p];
        v[i] = s / m[i * k + i];
    }
    for (int i = k - 1; i >= 0; --i) {
        double s = v[i];
        for (int p = i + 1; p < k; ++p)
            s -= m[p * k + i] * v[p];
        v[i] = s / m[i * k + i];
    }
    return true;
}

QVector<double> Nnls::inverse(const QVector<double> &m)
{
    // Rounding recovers the side despite floating-point error; 8 entries round to 3 and fail the
    // check, as 3 * 3 is not 8.
    const int k = int(std::lround(std::sqrt(double(m.size()))));
    if (k * k != m.size())
        return {};
    // Solves for the k unit vectors at once, with one factorisation.
    QVector<double> l = m;
    for (int j = 0; j < k; ++j) {
        double d = l[j * k + j];
        for (int p = 0; p < j; ++p)
            d -= l[j * k + p] * l[j * k + p];
        if (!(d > 1e-12 * std::max(1.0, std::fabs(m[j * k + j]))))
            return {};
        d = std::sqrt(d);
        l[j * k + j] = d;
        for (int i = j + 1; i < k; ++i) {
            double s = l[i * k + j];
            for (int p = 0; p < j; ++p)
                s -= l[i * k + p] * l[j * k + p];
            l[i * k + j] = s / d;
        }
    }
    QVector<double> result(k * k);
    QVector<double> v(k);
    for (int c = 0; c < k; ++c) {
        for (int i = 0; i < k; ++i) {
            double s = i == c ? 1.0 : 0.0;
            for (int p = 0; p < i; ++p)
                s -= l[i * k + p] * v[p];
            v[i] = s / l[i * k + i];
        }
        for (int i = k - 1; i >= 0; --i) {
            double s = v[i];
            for (int p = i + 1; p < k; ++p)
                s -= l[p * k + i] * v[p];
            v[i] = s / l[i * k + i];
        }
        for (int r = 0; r < k; ++r)
            result[r * k + c] = v[r];
    }
    return result;
}

QVector<double> Nnls::solve(const QVector<double> &gram, const QVector<double> &correlation)
{
    const int n = correlation.size();
    if (gram.size() != n * n)
        return {};
    QVector<double> x(n, 0.0);
    QVector<bool> inPassive(n, false);
    QVector<int> passive;
    double scale = 0.0;
    for (int i = 0; i < n; ++i)
        scale = std::max(scale, std::fabs(gram[i * n + i]));
    // Relative to the largest diagonal entry, so that rounding noise in the gradient does not let
    // a column in: a diagonal of 500 gives 5e-8.
    const double tolerance = 1e-10 * std::max(scale, 1.0);
    const int maxIterations = 3 * n + 10;
    QVector<double> z(n);
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        // The gradient of -|Ax - b|^2 / 2: where it is positive outside the passive set, the
        // fit improves by letting that column in.
        int best = -1;
        double bestGradient = tolerance;
        for (int j = 0; j < n; ++j) {
            if (inPassive[j])
                continue;
            double w = correlation[j];
            for (int i = 0; i < n; ++i)
                w -= gram[j * n + i] * x[i];
            if (w > bestGradient) {
                bestGradient = w;
                best = j;
            }
        }
        // No column outside the set can improve the fit any more, so x is the optimum.
        if (best < 0)
            break;
        inPassive[best] = true;
        passive.append(best);
        for (;;) {
            if (!passiveSolution(gram, correlation, n, passive, &z)) {
                // A column that depends on the others adds nothing: it leaves again.
                inPassive[best] = false;
                passive.removeAll(best);
                return x;
            }
            bool feasible = true;
            for (int j : qAsConst(passive))
                feasible = feasible && z[j] > 0.0;
            if (feasible)
                break;
            // Step from x towards z until the first passive entry reaches 0, and drop it.
            double alpha = std::numeric_limits<double>::infinity();
            // Only entries that would end at or below 0 limit the step: x = 2 and z = -1 give
            // alpha = 2 / 3, which lands that entry on 0.
            for (int j : qAsConst(passive)) {
                if (z[j] <= 0.0)
                    alpha = std::min(alpha, x[j] / (x[j] - z[j]));
            }
            for (int j = 0; j < n; ++j)
                x[j] += alpha * (z[j] - x[j]);
            // Backwards, because removeAt() shifts the later entries. The small threshold catches
            // an entry that rounding left just off 0; the loop then solves again with the smaller
            // set.
            for (int i = passive.size() - 1; i >= 0; --i) {
                const int j = passive[i];
                if (x[j] <= tolerance * 1e-3) {
                    x[j] = 0.0;
                    inPassive[j] = false;
                    passive.removeAt(i);
                }
            }
        }
        x = z;
    }
    return x;
}
