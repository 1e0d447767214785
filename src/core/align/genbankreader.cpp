/*
 * Turns the text of GenBank flat files into records holding a name, a length, the bases and the
 * features placed on them. GenBankReader::read() walks the text line by line, tracks the section
 * it is in, and hands lines to a RecordReader, which writes into the record that read() owns.
 * Features are gathered as raw bytes and decoded only in finish(), because a location can be
 * checked only against the final length. Each location then goes through parseLocation(), which
 * runs the recursive LocationParser. The first failure of a record is kept as its error, and the
 * rest of its lines are skipped.
 */
#include "genbankreader.h"

#include "iupaccode.h"

#include <QList>

#include <cstring>
#include <limits>
#include <memory>

namespace {

// Every nested complement( or join( costs one recursive call of location(), so this bounds the
// stack that a location from the file can use.
constexpr int maxLocationDepth = 64;
// In bytes. parseLocation() refuses longer texts; featureLine() stops growing a location or
// qualifier value once it has reached this size.
constexpr int maxLocationLength = 1 << 20;

// ASCII only and independent of the locale; bytes of a UTF-8 sequence, negative where char is
// signed, simply compare unequal.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

int indentOf(const QByteArray &line)
{
    int i = 0;
    while (i < line.size() && line.at(i) == ' ')
        ++i;
    return i;
}

// A location parser over text without white space.
class LocationParser
{
public:
    LocationParser(const QByteArray &text, int length, bool circular)
        : mText(text)
        , mLength(length)
        , mCircular(circular)
    { }

    // The whole text must be used up: "1..5x" reads as a range but fails here, with mPos left at
    // the "x". After a failure the list may hold segments of the parts already read, which
    // parseLocation() clears.
    bool parse(QVector<SequenceFeature::Segment> *segments)
    {
        if (!location(segments, 0))
            return false;
        return mPos == mText.size();
    }

private:
    bool peek(const char *word) const
    {
        const int n = int(std::strlen(word));
        // The length test comes first and keeps memcmp() inside the text.
        return mText.size() - mPos >= n && std::memcmp(mText.constData() + mPos, word, n) == 0;
    }
    bool take(const char *word)
    {
        if (!peek(word))
            return false;
        mPos += int(std::strlen(word));
        return true;
    }
    bool number(int *value)
    {
        const int begin = mPos;
        qint64 n = 0;
        while (mPos < mText.size() && mText.at(mPos) >= '0' && mText.at(mPos) <= '9') {
            n = n * 10 + (mText.at(mPos) - '0');
            // Tested after every digit, so n cannot grow far enough to overflow 64 bits, and the
            // narrowing to int below loses nothing.
            if (n > std::numeric_limits<int>::max())
                return false;
            ++mPos;
        }
        *value = int(n);
        return mPos > begin;
    }
    // A position: [<>]N, one-of(N,...), or (N.M); last picks the highest choice.
    bool position(int *value, bool *partialBefore, bool *partialAfter, bool last)
    {
        if (take("<"))
            *partialBefore = true;
        else if (take(">"))
            *partialAfter = true;
        // The choice goes by the order written: in "one-of(10,12)..20" the start is 10, while as
        // the end of a range the same list gives 12.
        if (take("one-of(")) {
            QVector<int> choices;
            do {
                int n = 0;
                if (!number(&n))
                    return false;
                choices.append(n);
            } while (take(","));
            if (!take(")"))
                return false;
            *value = last ? choices.last() : choices.first();
            return true;
        }
        // "(102.110)" stands for a single position somewhere in that span: 102 when it starts a
        // range, 110 when it ends one.
        if (take("(")) {
            int low = 0;
            int high = 0;
            if (!number(&low) || !take(".") || !number(&high) || !take(")"))
                return false;
            *value = last ? high : low;
            return true;
        }
        return number(value);
    }
    bool location(QVector<SequenceFeature::Segment> *out, int depth)
    {
        if (depth > maxLocationDepth)
            return false;
        if (take("complement(")) {
            QVector<SequenceFeature::Segment> inner;
            if (!location(&inner, depth + 1) || !take(")"))
                return false;
            // Read backwards, the parts come out in the order of the other strand:
            // complement(join(1..5,10..15)) gives 10..15, then 1..5, both reverse. Flipping rather
            // than setting the flag lets a nested complement cancel out.
            for (int i = inner.size() - 1; i >= 0; --i) {
                SequenceFeature::Segment s = inner.at(i);
                s.reverse = !s.reverse;
                out->append(s);
            }
            return true;
        }
        // The four operators are treated alike: their parts are appended in the order written, and
        // which operator joined them is not recorded.
        for (const char *list : {"join(", "order(", "bond(", "group("}) {
            if (!take(list))
                continue;
            do {
                if (!location(out, depth + 1))
                    return false;
            } while (take(","));
            return take(")");
        }
        // A part on another record ("U18267.1:1..270") is no part of this sequence.
        int colon = mPos;
        // Stopping at commas and parentheses keeps the search within this part; in
        // "join(1..5,U18267.1:1..270)" the first part must not find the colon of the second.
        while (colon < mText.size() && mText.at(colon) != ':' && mText.at(colon) != ',' &&
               mText.at(colon) != '(' && mText.at(colon) != ')')
            ++colon;
        if (colon < mText.size() && mText.at(colon) == ':') {
            mPos = colon + 1;
            // The range is still parsed, to check its syntax and move past it, but adds no
            // segment. A location made only of such parts therefore succeeds with an empty list.
            return range(nullptr, true);
        }
        return range(out, false);
    }
    bool range(QVector<SequenceFeature::Segment> *out, bool remote)
    {
        SequenceFeature::Segment s;
        int first = 0;
        if (!position(&first, &s.partialStart, &s.partialEnd, false))
            return false;
        int last = first;
        bool between = false;
        if (take("..")) {
            bool before = false;
            // A "<" on the second position also marks the start as partial, through before,
            // without clearing a mark the first position has set.
            if (!position(&last, &before, &s.partialEnd, true))
                return false;
            s.partialStart = s.partialStart || before;
        } else if (take("^")) {
            if (!number(&last))
                return false;
            between = true;
        }
        // Has to come before the checks below: out is null here, and the positions count on the
        // other record, not against mLength.
        if (remote)
            return true;
        const int maximum = mLength;
        if (first < 1 || last < 1 || first > maximum || last > maximum)
            return false;
        if (between) {
            // Between two bases: after first (also between the last base and the first of
            // a circular sequence).
            s.start = first + 1;
            s.end = first;
            out->append(s);
            return true;
        }
        if (first <= last) {
            s.start = first;
            s.end = last;
            out->append(s);
            return true;
        }
        if (!mCircular)
            return false;
        // Across the origin: the part to the end, then the part from the first base.
        SequenceFeature::Segment tail = s;
        // On 100 circular bases "90..10" becomes 90..100 and 1..10. The two inner ends meet at the
        // origin and are not partial, so only the outer ends keep their marks.
        tail.start = first;
        tail.end = mLength;
        tail.partialEnd = false;
        SequenceFeature::Segment head = s;
        head.start = 1;
        head.end = last;
        head.partialStart = false;
        out->append(tail);
        out->append(head);
        return true;
    }

    const QByteArray mText;
    const int mLength;
    const bool mCircular;
    int mPos = 0;
};

// The qualifier value as written: quotes taken off, doubled quotes made single.
QString unquoted(const QByteArray &raw, bool *complete)
{
    QByteArray value = raw;
    *complete = true;
    if (value.startsWith('"')) {
        // A lone quote both starts and ends the value, hence the size test.
        if (value.size() < 2 || !value.endsWith('"')) {
            *complete = false;
            return QString();
        }
        value = value.mid(1, value.size() - 2);
        value.replace("\"\"", "\"");
    }
    return QString::fromUtf8(value);
}

// Whether a quoted value's text so far is closed: an odd number of quotes in all.
bool quoteOpen(const QByteArray &value)
{
    if (!value.startsWith('"'))
        return false;
    // Doubled quotes add two and leave the parity alone: "say ""hi with its opening quote has
    // three, so it is still open.
    return value.count('"') % 2 == 1;
}

// One feature as its lines gave it, undecoded. inQualifiers decides whether a continuation line
// extends the location or the last qualifier.
struct PendingFeature
{
    QByteArray type;
    QByteArray location;
    QVector<QPair<QByteArray, QByteArray>> qualifiers;
    bool inQualifiers = false;
};

// Fills one record, which it does not own and which must outlive it. locus() comes first, then the
// feature and sequence lines, and finish() last.
class RecordReader
{
public:
    explicit RecordReader(GenBankReader::Record *record)
        : mRecord(record)
    { }

    void locus(const QByteArray &line)
    {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 2) {
            fail(QStringLiteral("its LOCUS line gives no name"));
            return;
        }
        mRecord->name = QString::fromUtf8(words.at(1));
        // Looks for a number followed by its unit: "LOCUS AB1 1234 bp DNA" gives 1234. A number
        // that is unreadable or above maxBases leaves mLengthGiven false, and finish() then counts
        // the bases.
        for (int i = 2; i + 1 < words.size(); ++i) {
            const QByteArray unit = words.at(i + 1).toLower();
            if (unit == "bp" || unit == "aa" || unit == "rc") {
                bool ok = false;
                const qint64 length = words.at(i).toLongLong(&ok);
                if (ok && length >= 0 && length <= GenBankReader::maxBases) {
                    mRecord->length = int(length);
                    mLengthGiven = true;
                }
                mRecord->protein = unit == "aa";
                break;
            }
        }
        // Names run into the length on some lines ("NAME1234 bp"): the length is read from
        // the word before "bp" then; without it the sequence decides.
        for (const QByteArray &w : words) {
            if (w.toLower() == "circular")
                mRecord->circular = true;
        }
    }

    void featureLine(const QByteArray &line)
    {
        const int indent = indentOf(line);
        const QByteArray text = line.mid(indent).trimmed();
        if (text.isEmpty())
            return;
        // A shallow indent starts a new feature even inside an open quote, so a quote that is
        // never closed cannot swallow the features after it.
        if (indent < 21 && indent > 0 && !text.startsWith('/')) {
            finishFeature();
            int end = 0;
            while (end < text.size() && !isSpace(text.at(end)))
                ++end;
            mFeature = PendingFeature();
            mFeature.type = text.left(end);
            mFeature.location = text.mid(end).trimmed();
            mHaveFeature = true;
            return;
        }
        if (!mHaveFeature)
            return;
        // Inside an open quote a line that begins with "/" is wrapped text of the value, not a new
        // qualifier.
        if (text.startsWith('/') && !mOpenQuote) {
            mFeature.inQualifiers = true;
            const int equals = text.indexOf('=');
            QByteArray name = equals < 0 ? text.mid(1) : text.mid(1, equals - 1);
            QByteArray value = equals < 0 ? QByteArray() : text.mid(equals + 1);
            mFeature.qualifiers.append({name.trimmed(), value});
            mOpenQuote = quoteOpen(value);
            return;
        }
        if (!mFeature.inQualifiers) {
            if (mFeature.location.size() < maxLocationLength)
                mFeature.location += text;
            return;
        }
        if (mFeature.qualifiers.isEmpty())
            return;
        QByteArray &value = mFeature.qualifiers.last().second;
        // A translation is one long word broken over lines, so a space would corrupt it; other
        // values wrap between words.
        const bool joinTight = mFeature.qualifiers.last().first == "translation";
        if (value.size() < maxLocationLength) {
            if (!joinTight)
                value += ' ';
            value += text;
        }
        // Counted on the new text only: a value left open to the end of a long file must not
        // be counted over and over.
        mOpenQuote = value.startsWith('"') && (mOpenQuote != (text.count('"') % 2 == 1));
    }

    void sequenceLine(const QByteArray &line)
    {
        for (const char c : line) {
            if (isSpace(c) || (c >= '0' && c <= '9'))
                continue;
            if (mRecord->bases.size() >= GenBankReader::maxBases) {
                fail(QStringLiteral("its sequence is longer than %1 bases")
                         .arg(GenBankReader::maxBases));
                return;
            }
            const char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
            // Protein letters pass unchecked, so that finish() can refuse the record for being a
            // protein rather than for a stray letter.
            if (!mRecord->protein && !IupacCode::isCode(upper) && upper != 'U') {
                fail(QStringLiteral("its sequence holds '%1', which is no nucleotide code")
                         .arg(QString::fromLatin1(&c, 1)));
                return;
            }
            mRecord->bases.append(upper == 'U' ? 'T' : upper);
        }
    }

    void finish()
    {
        // No later line closes the last feature. This may itself fail the record for too many
        // features, so it precedes the error test.
        finishFeature();
        if (!mRecord->error.isEmpty())
            return;
        if (mRecord->protein) {
            fail(QStringLiteral("it is a protein record, not a nucleotide sequence"));
            return;
        }
        if (!mLengthGiven)
            mRecord->length = mRecord->bases.size();
        // A record without any bases is accepted: its features are placed against the length from
        // the LOCUS line.
        if (!mRecord->bases.isEmpty() && mRecord->bases.size() != mRecord->length) {
            fail(QStringLiteral("its LOCUS line gives %1 bases, its sequence holds %2")
                     .arg(mRecord->length)
                     .arg(mRecord->bases.size()));
            return;
        }
        placeFeatures();
    }

    bool failed() const { return !mRecord->error.isEmpty(); }
    void fail(const QString &why)
    {
        if (mRecord->error.isEmpty())
            mRecord->error = why;
    }

private:
    void finishFeature()
    {
        if (!mHaveFeature)
            return;
        mHaveFeature = false;
        mOpenQuote = false;
        if (mPending.size() >= GenBankReader::maxFeatures) {
            fail(QStringLiteral("it has more than %1 features").arg(GenBankReader::maxFeatures));
            return;
        }
        mPending.append(mFeature);
    }

    void placeFeatures()
    {
        for (const PendingFeature &p : mPending) {
            SequenceFeature feature;
            feature.type = QString::fromUtf8(p.type);
            QByteArray location;
            for (const char c : p.location) {
                if (!isSpace(c))
                    location.append(c);
            }
            feature.location = QString::fromUtf8(location);
            if (location.isEmpty()) {
                mRecord->warnings.append(
                    QStringLiteral("%1 feature without a location left out").arg(feature.type));
                continue;
            }
            for (const auto &q : p.qualifiers) {
                bool complete = true;
                QString value = unquoted(q.second.trimmed(), &complete);
                // A value whose quote never closes is kept as written, opening quote included,
                // instead of being lost.
                if (!complete)
                    value = QString::fromUtf8(q.second.trimmed());
                if (q.second.isNull())
                    value = QString();
                feature.qualifiers.append({QString::fromUtf8(q.first), value});
            }
            // An unplaceable location costs only a warning: the feature is kept with its location
            // text and no segments.
            if (!GenBankReader::parseLocation(location, mRecord->length, mRecord->circular,
                                              &feature.segments))
                mRecord->warnings.append(
                    QStringLiteral("%1 feature at '%2': the location cannot be placed on the "
                                   "%3 bases of the sequence")
                        .arg(feature.type, feature.location)
                        .arg(mRecord->length));
            mRecord->features.append(feature);
        }
    }

    GenBankReader::Record *mRecord;
    QVector<PendingFeature> mPending;
    PendingFeature mFeature;
    bool mHaveFeature = false;
    bool mOpenQuote = false;
    bool mLengthGiven = false;
};

} // namespace

bool GenBankReader::parseLocation(const QByteArray &location, int length, bool circular,
                                  QVector<SequenceFeature::Segment> *segments)
{
    segments->clear();
    QByteArray text;
    for (const char c : location) {
        if (!isSpace(c))
            text.append(c);
    }
    if (text.isEmpty() || text.size() > maxLocationLength) {
        return false;
    }
    LocationParser parser(text, length, circular);
    if (!parser.parse(segments)) {
        segments->clear();
        return false;
    }
    return true;
}

bool GenBankReader::looksLikeGenBank(const QByteArray &start)
{
    int i = start.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < start.size() && isSpace(start.at(i)))
        ++i;
    return start.mid(i, 5) == "LOCUS";
}

QVector<GenBankReader::Record> GenBankReader::read(const QByteArray &text, QString *error)
{
    QVector<Record> records;
    enum Section { Outside, Header, Features, Origin };
    Section section = Outside;
    Record record;
    std::unique_ptr<RecordReader> reader;
    // Does nothing without an open record, so it can be called at a LOCUS line, at "//" and at the
    // end of the text. The record is copied into the list before read() reuses the variable.
    const auto close = [&]() {
        if (!reader)
            return;
        reader->finish();
        records.append(record);
        reader.reset();
        section = Outside;
    };

    int begin = 0;
    if (text.startsWith("\xEF\xBB\xBF"))
        begin = 3;
    while (begin < text.size()) {
        int end = text.indexOf('\n', begin);
        if (end < 0)
            end = text.size();
        QByteArray line = text.mid(begin, end - begin);
        begin = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);

        if (line.startsWith("LOCUS")) {
            close();
            record = Record();
            reader = std::make_unique<RecordReader>(&record);
            reader->locus(line);
            section = Header;
            continue;
        }
        if (!reader)
            continue;
        // Tested before failed(), so that a failed record still ends here and is returned with its
        // error.
        if (line.startsWith("//")) {
            close();
            continue;
        }
        if (reader->failed())
            continue;
        // Once in the sequence, only "//" or a new LOCUS line leads out; keywords are no longer
        // looked for.
        if (section == Origin) {
            reader->sequenceLine(line);
            continue;
        }
        const bool keyword = !line.isEmpty() && line.at(0) != ' ';
        if (keyword) {
            if (line.startsWith("FEATURES")) {
                section = Features;
            } else if (line.startsWith("ORIGIN")) {
                section = Origin;
            } else {
                section = Header;
            }
            continue;
        }
        if (section == Features)
            reader->featureLine(line);
    }
    close();
    // Set only when nothing was found; a record that failed is in the list and carries its own
    // error.
    if (records.isEmpty() && error)
        *error = QStringLiteral("no LOCUS line: not GenBank");
    return records;
}
