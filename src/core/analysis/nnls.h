#ifndef VELUTRA_NNLS_H
#define VELUTRA_NNLS_H

#include <QVector>

/// Non-negative least squares by the active-set method of Lawson and Hanson, worked on the
/// normal equations: the problems met here have a few hundred rows and a few dozen columns,
/// so the n x n Gram matrix is small and every step is a small Cholesky solve.
class Nnls
{
public:
    /// The x >= 0 that minimises |A x - b|, given gram = A'A (n x n, row-major) and
    /// correlation = A'b (n). Empty when the sizes disagree.
    static QVector<double> solve(const QVector<double> &gram, const QVector<double> &correlation);

    /// Solves the symmetric positive definite system m z = v (m row-major, k x k) in place of
    /// v by Cholesky; false when m is not positive definite.
    static bool choleskySolve(QVector<double> m, QVector<double> &v);
    /// The inverse of a symmetric positive definite matrix (row-major, k x k); empty when it is
    /// not positive definite.
    static QVector<double> inverse(const QVector<double> &m);
};

#endif
