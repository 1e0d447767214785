// Search patterns over called bases: plain regular expressions, IUPAC codes, both strands.

#include "searchpattern.h"

#include <QtTest>

using Match = SearchPattern::Match;
// These declarations let Qt store the types in a QVariant, which addColumn() and QFETCH rely on.
// They must stand at global scope, before the first use.
Q_DECLARE_METATYPE(SearchPattern::Match)
Q_DECLARE_METATYPE(SearchPattern::Options)

namespace QTest {
// Lets a failed QCOMPARE print the match lists, for example "(2,3)(7,3)", instead of only saying
// that they differ. The specialization has to be in namespace QTest and come before the first
// comparison that uses it.
template<> char *toString(const QVector<Match> &matches)
{
    QByteArray text;
    for (const Match &match : matches)
        text +=
            '(' + QByteArray::number(match.start) + ',' + QByteArray::number(match.length) + ')';
    // The caller releases the result with delete[], so it has to be a fresh copy; the buffer of
    // the local array ends with this function.
    return qstrdup(text.constData());
}
} // namespace QTest

// Covers the search from end to end in matches(), then the two text steps it can be understood by:
// expandIupac(), which rewrites a pattern so that codes become character classes, and
// reverseComplement(). When a matches() row fails, the two smaller tests help to tell whether the
// rewriting or the strand handling is at fault.
class TestSearchPattern : public QObject
{
    Q_OBJECT

private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("bases");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<SearchPattern::Options>("options");
        QTest::addColumn<QVector<Match>>("expected");

        // Typed as Options so that each row streams exactly the type declared for the column. Qt
        // Test rejects a value of another type, such as the bare enumerator.
        const SearchPattern::Options none = SearchPattern::NoOption;
        const SearchPattern::Options iupac = SearchPattern::IupacCodes;
        const SearchPattern::Options both = SearchPattern::BothStrands;
        const SearchPattern::Options all = iupac | both;

        // Without options the pattern is the plain case-insensitive expression.
        QTest::newRow("plain") << "TTACGTTACG"
                               << "acg" << none << QVector<Match> {{2, 3}, {7, 3}};
        // The stretch NCG at position 4 is not found, because N is matched as a letter here. The
        // same input with IupacCodes, further down, does find it.
        QTest::newRow("plain: N is a letter") << "ACGTNCGT"
                                              << "ACG" << none << QVector<Match> {{0, 3}};
        QTest::newRow("plain: no expansion") << "AAGT"
                                             << "ARGT" << none << QVector<Match> {};

        // R accepts A and G, so AAGT at 0 and AGGT at 4 match, while ACGT at 8 does not.
        QTest::newRow("code in pattern") << "AAGTAGGTACGT"
                                         << "ARGT" << iupac << QVector<Match> {{0, 4}, {4, 4}};
        QTest::newRow("lower-case code") << "AAGTAGGT"
                                         << "argt" << iupac << QVector<Match> {{0, 4}, {4, 4}};
        // With codes on, A in the pattern also accepts a called N, which makes NCG at 4 a match
        // for ACG.
        QTest::newRow("N in bases matches any")
            << "ACGTNCGT"
            << "ACG" << iupac << QVector<Match> {{0, 3}, {4, 3}};
        // A called R may be A or G, so it cannot stand for a plain A.
        QTest::newRow("called code needs a wider pattern") << "RCG"
                                                           << "ACG" << iupac << QVector<Match> {};
        QTest::newRow("called code under its own code")
            << "RCGACG"
            << "RCG" << iupac << QVector<Match> {{0, 3}, {3, 3}};
        QTest::newRow("pattern N matches every code") << "ARYT"
                                                      << "ANNT" << iupac << QVector<Match> {{0, 4}};
        QTest::newRow("U is T") << "ACTG"
                                << "ACUG" << iupac << QVector<Match> {{0, 4}};
        // Inside brackets the bases of R join the class that is already open. Adding a second pair
        // of brackets there would change the meaning of the expression.
        QTest::newRow("code inside a class")
            << "AAGTACGT"
            << "A[RC]GT" << iupac << QVector<Match> {{0, 4}, {4, 4}};
        // The s of \s must not be taken for the code S, or the blank would no longer match.
        QTest::newRow("escapes keep their letters") << "AC GT"
                                                    << "C\\sG" << iupac << QVector<Match> {{1, 3}};
        // The quantifier has to apply to the whole class made from R, so four bases in any mix of
        // A and G match: AAGG at 1.
        QTest::newRow("quantifier") << "TAAGGT"
                                    << "R{4}" << iupac << QVector<Match> {{1, 4}};
        // The letters of a group name are also codes. Expanding them would leave an invalid name,
        // so only the body CG is rewritten.
        QTest::newRow("named group") << "ACGT"
                                     << "(?<cat>CG)" << iupac << QVector<Match> {{1, 2}};

        // GGATCC reads the same on both strands; AAC on the reverse is GTT forward.
        QTest::newRow("reverse strand as forward positions")
            << "GTTAAAAA"
            << "AAC" << both << QVector<Match> {{0, 3}};
        // AAC is found at 0 on the forward strand and, as GTT, at 4 on the reverse. The list is
        // ordered by position across both strands.
        QTest::newRow("both strands in order of position")
            << "AACGGTT"
            << "AAC" << both << QVector<Match> {{0, 3}, {4, 3}};
        // GGATCC is its own reverse complement, so both strands hit the same place, which must be
        // reported only once.
        QTest::newRow("palindrome once") << "TTGGATCCTT"
                                         << "GGATCC" << both << QVector<Match> {{2, 6}};
        // The reverse complement of GTTRAA is TTYAAC, which holds YAAC at 2. Counted from the
        // forward end, that is 6 - 2 - 4 = 0.
        QTest::newRow("codes complemented on the reverse")
            << "GTTRAA"
            << "YAAC" << all << QVector<Match> {{0, 4}};
        QTest::newRow("nothing") << "AAAA"
                                 << "GC" << all << QVector<Match> {};
    }
    void matches()
    {
        QFETCH(QString, bases);
        QFETCH(QString, pattern);
        QFETCH(SearchPattern::Options, options);
        QFETCH(QVector<Match>, expected);
        const SearchPattern search(pattern, options);
        // An invalid pattern also returns no matches, so without this check the rows that expect
        // an empty list could pass for the wrong reason.
        QVERIFY(search.isValid());
        QCOMPARE(search.matches(bases), expected);
    }

    void invalidPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("open parenthesis") << "(";
        QTest::newRow("open class") << "[AC";
        QTest::newRow("unbalanced") << "A)";
    }
    void invalidPatterns()
    {
        QFETCH(QString, pattern);
        // The braces need one common type, so the single enumerators are wrapped in Options, which
        // the combined value already is. An expression that is broken must stay invalid after
        // expansion as well.
        for (const SearchPattern::Options options :
             {SearchPattern::Options(SearchPattern::NoOption),
              SearchPattern::Options(SearchPattern::IupacCodes),
              SearchPattern::IupacCodes | SearchPattern::BothStrands}) {
            const SearchPattern search(pattern, options);
            QVERIFY(!search.isValid());
            QVERIFY(search.matches(QStringLiteral("ACGT")).isEmpty());
        }
    }

    void expansion_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expression");
        // A called N could be any base, so each plain base accepts N in addition to itself.
        QTest::newRow("bases") << "AC"
                               << "[AN][CN]";
        QTest::newRow("two-base code") << "R"
                                       << "[AGRN]";
        // B covers C, G and T. The class adds U as T, then the codes whose bases all lie within
        // that set (Y, S, K and B itself), and N, which is accepted everywhere. R is left out
        // because it could be A.
        QTest::newRow("three-base code") << "B"
                                         << "[CGTUYSKBN]";
        QTest::newRow("other letters stay") << "XEQ"
                                            << "XEQ";
        // Negation applies to the expanded class, so [^A] rejects a called N too, since that N
        // might be an A.
        QTest::newRow("negated class") << "[^A]"
                                       << "[^AN]";
        // Text between \Q and \E is literal and stays as it is; expansion resumes with the G after
        // it.
        QTest::newRow("literal text") << "\\QA.C\\EG"
                                      << "\\QA.C\\E[GN]";
        QTest::newRow("unicode property") << "\\p{L}"
                                          << "\\p{L}";
        QTest::newRow("options") << "(?i:A)"
                                 << "(?i:[AN])";
        // A lookbehind opens with the same "(?<" as a named group, but what follows is pattern and
        // must be expanded, whereas a group name must not be.
        QTest::newRow("lookbehind") << "(?<=A)C"
                                    << "(?<=[AN])[CN]";
        QTest::newRow("posix class") << "[[:alpha:]]"
                                     << "[[:alpha:]]";
    }
    void expansion()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expression);
        QCOMPARE(SearchPattern::expandIupac(pattern), expression);
    }

    void reverseComplement()
    {
        QCOMPARE(SearchPattern::reverseComplement(QStringLiteral("ACGTN")),
                 QStringLiteral("NACGT"));
        // The result is in upper case whatever the input. Read backwards, the first letters w, s,
        // v give W, S, B.
        QCOMPARE(SearchPattern::reverseComplement(QStringLiteral("rykmbdhvsw")),
                 QStringLiteral("WSBDHVKMRY"));
        // A letter without a complement becomes '?' and keeps its place, so the length and all
        // positions stay valid. U gives A, but A gives T.
        QCOMPARE(SearchPattern::reverseComplement(QStringLiteral("AxU")), QStringLiteral("A?T"));
    }
};

QTEST_GUILESS_MAIN(TestSearchPattern)
#include "tst_searchpattern.moc"
