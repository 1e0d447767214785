#include "searchpattern.h"

#include <QRegularExpressionMatchIterator>

#include <algorithm>

namespace {

// The bases each nucleotide code stands for, as a set of bits A, C, G, T.
enum : unsigned { A = 1, C = 2, G = 4, T = 8 };

unsigned basesOf(QChar letter)
{
    switch (letter.toUpper().toLatin1()) {
    case 'A':
        return A;
    case 'C':
        return C;
    case 'G':
        return G;
    case 'T':
    case 'U':
        return T;
    case 'R':
        return A | G;
    case 'Y':
        return C | T;
    case 'S':
        return C | G;
    case 'W':
        return A | T;
    case 'K':
        return G | T;
    case 'M':
        return A | C;
    case 'B':
        return C | G | T;
    case 'D':
        return A | G | T;
    case 'H':
        return A | C | T;
    case 'V':
        return A | C | G;
    case 'N':
        return A | C | G | T;
    default:
        return 0;
    }
}

const char kCodes[] = "ACGTURYSWKMBDHVN";

// The called letters that a pattern letter matches: the codes that promise nothing outside
// its bases, and N, which promises nothing at all. Empty for a letter that is no code.
QString classMembers(QChar letter)
{
    const unsigned own = basesOf(letter);
    if (own == 0)
        return QString();
    QString members;
    for (const char *code = kCodes; *code; ++code) {
        const unsigned theirs = basesOf(QLatin1Char(*code));
        if ((theirs & ~own) == 0 || *code == 'N')
            members += QLatin1Char(*code);
    }
    return members;
}

// Copies pattern[i] on up to and including the first closing character, or to the end.
int copyThrough(const QString &pattern, int i, QChar closing, QString &out)
{
    while (i < pattern.size()) {
        const QChar c = pattern.at(i++);
        out += c;
        if (c == closing)
            break;
    }
    return i;
}

// Copies the escape at pattern[i] (the backslash) and returns the index after it: an escape
// names a character, class or group by letters that are not bases.
int copyEscape(const QString &pattern, int i, QString &out)
{
    out += pattern.at(i++);
    if (i >= pattern.size())
        return i;
    const QChar kind = pattern.at(i++);
    out += kind;
    if (kind == QLatin1Char('Q')) {
        // Literal text up to \E: its letters are matched as written.
        const int end = pattern.indexOf(QLatin1String("\\E"), i);
        const int stop = end < 0 ? pattern.size() : end + 2;
        out += pattern.mid(i, stop - i);
        return stop;
    }
    if (kind == QLatin1Char('c') && i < pattern.size()) {
        out += pattern.at(i);
        return i + 1;
    }
    if (i < pattern.size() && QStringLiteral("pPxNgko").contains(kind)) {
        const QChar open = pattern.at(i);
        if (open == QLatin1Char('{'))
            return copyThrough(pattern, i, QLatin1Char('}'), out);
        if (open == QLatin1Char('<'))
            return copyThrough(pattern, i, QLatin1Char('>'), out);
        if (open == QLatin1Char('\'')) {
            out += open;
            return copyThrough(pattern, i + 1, QLatin1Char('\''), out);
        }
    }
    return i;
}

// Copies the group syntax after "(?" or "(*" at pattern[i] (the parenthesis): group names,
// option letters and verbs are not bases.
int copyGroupSyntax(const QString &pattern, int i, QString &out)
{
    out += pattern.at(i++);
    const QChar kind = pattern.at(i);
    out += pattern.at(i++);
    if (kind == QLatin1Char('*') || (i < pattern.size() && pattern.at(i) == QLatin1Char('#')))
        return copyThrough(pattern, i, QLatin1Char(')'), out);
    if (i >= pattern.size())
        return i;
    const QChar next = pattern.at(i);
    if (QStringLiteral(":=!>|").contains(next)) {
        out += next;
        return i + 1;
    }
    if (next == QLatin1Char('<') && i + 1 < pattern.size() &&
        (pattern.at(i + 1) == QLatin1Char('=') || pattern.at(i + 1) == QLatin1Char('!'))) {
        out += pattern.mid(i, 2);
        return i + 2;
    }
    if (next == QLatin1Char('<') || next == QLatin1Char('P'))
        return copyThrough(pattern, i, QLatin1Char('>'), out);
    if (next == QLatin1Char('\'')) {
        out += next;
        return copyThrough(pattern, i + 1, QLatin1Char('\''), out);
    }
    // Option letters such as (?i) or (?s-i:...), up to the colon or the closing parenthesis.
    while (i < pattern.size()) {
        const QChar c = pattern.at(i++);
        out += c;
        if (c == QLatin1Char(':') || c == QLatin1Char(')'))
            break;
    }
    return i;
}

} // namespace

SearchPattern::SearchPattern(const QString &pattern, Options options)
    : mExpression(options.testFlag(IupacCodes) ? expandIupac(pattern) : pattern,
                  QRegularExpression::CaseInsensitiveOption)
    , mOptions(options)
{ }

QVector<SearchPattern::Match> SearchPattern::matches(const QString &bases) const
{
    QVector<Match> found;
    if (!isValid())
        return found;
    QRegularExpressionMatchIterator forward = mExpression.globalMatch(bases);
    while (forward.hasNext()) {
        const QRegularExpressionMatch match = forward.next();
        found.append({match.capturedStart(), match.capturedLength()});
    }
    if (!mOptions.testFlag(BothStrands))
        return found;

    const int length = bases.size();
    QRegularExpressionMatchIterator reverse = mExpression.globalMatch(reverseComplement(bases));
    while (reverse.hasNext()) {
        const QRegularExpressionMatch match = reverse.next();
        found.append(
            {length - match.capturedStart() - match.capturedLength(), match.capturedLength()});
    }
    std::sort(found.begin(), found.end(), [](const Match &a, const Match &b) {
        return a.start != b.start ? a.start < b.start : a.length < b.length;
    });
    // A palindromic site is found once on each strand; it is one place in the read.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

QString SearchPattern::expandIupac(const QString &pattern)
{
    QString out;
    out.reserve(pattern.size() * 4);
    bool inClass = false;
    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\\')) {
            i = copyEscape(pattern, i, out);
            continue;
        }
        if (inClass) {
            if (c == QLatin1Char(']')) {
                inClass = false;
                out += c;
                ++i;
            } else if (c == QLatin1Char('[') && i + 1 < pattern.size() &&
                       pattern.at(i + 1) == QLatin1Char(':')) {
                // A POSIX class such as [:alpha:] names no bases.
                const int end = pattern.indexOf(QLatin1String(":]"), i + 2);
                const int stop = end < 0 ? pattern.size() : end + 2;
                out += pattern.mid(i, stop - i);
                i = stop;
            } else {
                const QString members = classMembers(c);
                out += members.isEmpty() ? QString(c) : members;
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('[')) {
            inClass = true;
            out += c;
            ++i;
            // A leading ^ negates, and a ] right after the opening (or the ^) is a member.
            if (i < pattern.size() && pattern.at(i) == QLatin1Char('^'))
                out += pattern.at(i++);
            if (i < pattern.size() && pattern.at(i) == QLatin1Char(']'))
                out += pattern.at(i++);
            continue;
        }
        if ((c == QLatin1Char('(')) && i + 1 < pattern.size() &&
            (pattern.at(i + 1) == QLatin1Char('?') || pattern.at(i + 1) == QLatin1Char('*'))) {
            i = copyGroupSyntax(pattern, i, out);
            continue;
        }
        const QString members = classMembers(c);
        if (members.isEmpty())
            out += c;
        else
            out += QLatin1Char('[') + members + QLatin1Char(']');
        ++i;
    }
    return out;
}

QString SearchPattern::reverseComplement(const QString &bases)
{
    // The true IUPAC partners (R pairs with Y): the strand read backwards must carry the codes
    // of the bases that pair with the forward ones.
    static const QString from = QStringLiteral("ACGTURYSWKMBDHVN-.");
    static const QString to = QStringLiteral("TGCAAYRSWMKVHDBN-.");
    QString result(bases.size(), Qt::Uninitialized);
    for (int i = 0; i < bases.size(); ++i) {
        const int at = from.indexOf(bases.at(i).toUpper());
        result[bases.size() - 1 - i] = at < 0 ? QLatin1Char('?') : to.at(at);
    }
    return result;
}
