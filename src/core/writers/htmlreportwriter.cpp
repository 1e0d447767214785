/*
 * Builds one self-contained HTML page about a set of sequencing reads: a plate map, a histogram of
 * read lengths and a sortable table with small SVG pictures. readOf() turns each entry into a Read
 * holding its JSON row, its well and two finished drawings; page() then works from those Reads
 * alone and needs no trace. Well colours and cell texts are worked out here in C++ and stored in
 * the markup, so the embedded script only reorders rows and switches colours. Script, style and
 * markup are tied together by shared ids, class names and data attributes, which have to change
 * together.
 */
#include "htmlreportwriter.h"

#include "outputbuffer.h"
#include "qualitytrimmer.h"
#include "readreport.h"
#include "readstatistics.h"
#include "trace.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The map's colours, from poor to good, for the lengths of contiguous and of Q20 bases.
struct Band
{
    // Inclusive lower bound; the band reaches up to the next entry's bound.
    double from; // bases
    const char *color;
};
// Keep the bounds ascending: wellColor() takes the last band whose bound is reached. The legend in
// page() walks the same five entries beside its own list of names, so a band added here needs a
// name and a larger loop count there.
constexpr Band lengthBands[] = {
    {0, "#d73027"}, {100, "#fc8d59"}, {300, "#fee08b"}, {500, "#91cf60"}, {700, "#1a9850"},
};
// Empty marks a well without any read; unknown marks a read whose chosen measure has no number, or
// whose status says it has no quality values.
constexpr const char *emptyColor = "#f0f0f0";
constexpr const char *unknownColor = "#bdbdbd";

// The channel colours of the trace view: A green, C blue, G black, T red.
constexpr struct
{
    char letter;
    const char *color;
} channelColors[] = {{'A', "#009000"}, {'C', "#0000ff"}, {'G', "#000000"}, {'T', "#ff0000"}};

// Sizes are in pixels and also serve as the viewBox, so one SVG unit is one pixel and a column
// index can be used directly as an x coordinate.
constexpr int plotWidth = 160;
constexpr int plotHeight = 36;
// Scores above this are drawn at the top edge instead of leaving the picture.
constexpr int plotTopQuality = 60;
constexpr int thumbWidth = 200;
constexpr int thumbHeight = 44;
constexpr int thumbBases = 20; // the poorest stretch of this many bases
constexpr int histogramBin = 50; // bases

// Fixed decimals with a dot whatever the user's locale, which SVG coordinates require.
QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The poorest stretch of thumbBases bases (the lowest mean quality) inside [from, to]; the
// middle of the read without scores.
int poorestStart(const QVector<int> &scores, int from, int to)
{
    // Both ends are inclusive, hence the + 1. A range shorter than thumbBases is taken whole.
    const int span = std::min(thumbBases, to - from + 1);
    if (span <= 0)
        return from;
    // Sums stand in for means: every window has the same span, so the lowest sum is also the
    // lowest mean.
    long sum = 0;
    for (int i = from; i < from + span; ++i)
        sum += std::max(0, scores.value(i));
    long best = sum;
    int bestStart = from;
    for (int start = from + 1; start + span - 1 <= to; ++start) {
        // Slides the window by one base, adding the one that enters and taking off the one that
        // leaves, so the search is linear in the range. value() gives 0 past the end of the
        // scores, and negative scores count as 0 on both sides, which keeps the running sum
        // consistent.
        sum += std::max(0, scores.value(start + span - 1)) - std::max(0, scores.value(start - 1));
        // Only a strictly lower sum moves the window, so the earliest of equal stretches wins.
        // Without scores every sum is 0 and the result is from.
        if (sum < best) {
            best = sum;
            bestStart = start;
        }
    }
    return bestStart;
}

// Draws the mean quality along the read as an inline SVG, or gives an empty string when there are
// no bases or no qualities, which leaves the table cell blank. A trimStart of -1 means that no
// range is shaded.
QString qualityPlotOf(const QVector<int> &scores, int bases, int trimStart, int trimEnd)
{
    if (bases <= 0 || !QualityTrimmer::hasQualities(scores, bases))
        return QString();
    const auto x = [&](double base) { return base * plotWidth / bases; };
    // SVG's y axis points down, so high quality gets a small y: 60 maps to 0, 20 to 24 and 0 to
    // 36.
    const auto y = [&](int quality) {
        return plotHeight -
            double(std::clamp(quality, 0, plotTopQuality)) * plotHeight / plotTopQuality;
    };
    QString svg = QStringLiteral("<svg class=\"plot\" viewBox=\"0 0 %1 %2\" width=\"%1\" "
                                 "height=\"%2\" role=\"img\"><title>quality along the read"
                                 "</title>")
                      .arg(plotWidth)
                      .arg(plotHeight);
    // trimEnd is the last kept base, so the right edge is the start of the base after it. The
    // rectangle comes first in the SVG so that the threshold line and the curve are painted over
    // it.
    if (trimStart >= 0 && trimEnd >= trimStart)
        svg += QStringLiteral("<rect class=\"kept\" x=\"%1\" y=\"0\" width=\"%2\" height=\"%3\"/>")
                   .arg(number(x(trimStart), 1), number(x(trimEnd + 1) - x(trimStart), 1))
                   .arg(plotHeight);
    svg += QStringLiteral("<line class=\"q20\" x1=\"0\" x2=\"%1\" y1=\"%2\" y2=\"%2\"/>")
               .arg(plotWidth)
               .arg(number(y(ReadStatistics::goodQuality), 1));
    // One point a pixel column: the mean quality of its bases.
    QString points;
    for (int column = 0; column < plotWidth; ++column) {
        // Splits the bases over the columns without gaps: with 800 bases, column 0 covers bases 0
        // to 4 and column 1 covers 5 to 9.
        const int first = column * bases / plotWidth;
        // A read with fewer bases than columns would give an empty range; max() then repeats a
        // base. With 80 bases, columns 0 and 1 both show base 0. It also keeps the divisor of the
        // mean at 1 or more.
        const int last = std::max(first, (column + 1) * bases / plotWidth - 1);
        long sum = 0;
        for (int i = first; i <= last; ++i)
            sum += std::max(0, scores.value(i));
        const int mean = int(sum / (last - first + 1));
        points += QStringLiteral("%1,%2 ").arg(column).arg(number(y(mean), 1));
    }
    svg += QStringLiteral("<polyline points=\"%1\"/></svg>").arg(points.trimmed());
    return svg;
}

// Draws the four channel signals around the poorest stretch of the kept range, or of the whole
// read when trimStart is -1. The result is an empty string when the trace has no samples or lacks
// a location for some base.
QString thumbnailOf(const Trace &trace, int trimStart, int trimEnd)
{
    const int bases = trace.baseCount();
    const QVector<int> &locations = trace.baseLocations();
    if (bases <= 0 || locations.size() < bases || trace.length() <= 0)
        return QString();
    const int from = trimStart >= 0 ? trimStart : 0;
    const int to = trimEnd >= from ? trimEnd : bases - 1;
    const int first = poorestStart(trace.baseScores(), from, to);
    const int last = std::min(bases - 1, first + thumbBases - 1);
    const int samples = trace.length();
    // Base locations come from the trace, so they are limited to existing samples before they
    // serve as indexes, and put in order if they run backwards.
    int start = std::clamp(locations.at(first), 0, samples - 1);
    int end = std::clamp(locations.at(last), 0, samples - 1);
    if (end < start)
        std::swap(start, end);
    // Margin of about half a base spacing, so that the outer peaks are not cut through: 228
    // samples between the first and last of 20 bases give 228 / 40 = 5. At least 4 samples are
    // added where bases lie close together.
    const int pad = std::max(4, (end - start) / (2 * thumbBases));
    start = std::max(0, start - pad);
    end = std::min(samples - 1, end + pad);
    const int width = end - start + 1;
    // One scale for all four channels keeps their heights comparable. Starting at 1 avoids a
    // division by zero when the signals are flat at 0 or missing.
    int top = 1;
    for (const auto &channel : channelColors) {
        const QVector<int> signal = trace.data(QChar(channel.letter));
        // The channel's own size is tested as well, since a channel may hold fewer samples than
        // the window asks for.
        for (int s = start; s <= end && s < signal.size(); ++s)
            top = std::max(top, signal.at(s));
    }
    QString svg = QStringLiteral("<svg class=\"thumb\" viewBox=\"0 0 %1 %2\" width=\"%1\" "
                                 "height=\"%2\" role=\"img\"><title>bases %3 to %4, the poorest "
                                 "stretch</title>")
                      .arg(thumbWidth)
                      .arg(thumbHeight)
                      .arg(first + 1)
                      .arg(last + 1);
    for (const auto &channel : channelColors) {
        const QVector<int> signal = trace.data(QChar(channel.letter));
        if (signal.isEmpty())
            continue;
        QString points;
        // At most two points a pixel column: the column's lowest and highest sample.
        for (int column = 0; column < thumbWidth; ++column) {
            // Samples a to b belong to this column: with a width of 500, column 0 takes offsets 0
            // and 1, column 1 takes 2 to 4. When the window has fewer samples than columns, max()
            // makes neighbouring columns repeat a sample. The 64-bit product cannot overflow for
            // long traces.
            const int a = start + int(qint64(column) * width / thumbWidth);
            const int b = std::max(a, start + int(qint64(column + 1) * width / thumbWidth) - 1);
            int low = INT_MAX;
            int high = INT_MIN;
            for (int s = a; s <= b && s < signal.size(); ++s) {
                low = std::min(low, signal.at(s));
                high = std::max(high, signal.at(s));
            }
            // Still at their starting values: the channel ended before this column, so it gets no
            // point.
            if (low > high)
                continue;
            // Maps 0 to y 43 and the highest sample to y 1, which leaves a unit free at the top
            // and bottom for the stroke. Negative samples are drawn on the baseline.
            const auto y = [&](int value) {
                return number(thumbHeight - 1 -
                                  double(std::clamp(value, 0, top)) * (thumbHeight - 2) / top,
                              1);
            };
            points += QStringLiteral("%1,%2 ").arg(column).arg(y(low));
            // The second point makes a vertical stroke, so a narrow peak inside one column keeps
            // its full height.
            if (high != low)
                points += QStringLiteral("%1,%2 ").arg(column).arg(y(high));
        }
        svg += QStringLiteral("<polyline stroke=\"%1\" points=\"%2\"/>")
                   .arg(QLatin1String(channel.color), points.trimmed());
    }
    svg += QStringLiteral("</svg>");
    return svg;
}

// False for null as well as for a key the row does not have, so both are treated as "no value".
bool isNumber(const QJsonValue &value)
{
    return value.isDouble();
}

// The class names are those written by page() and the two drawing functions. The text is inserted
// as an argument of arg(), so the percent signs in it need no escaping. On a 384-well map the font
// size of 0 hides the read count in the small wells; the tip still lists the reads.
const char *const pageStyle = R"(
body { font: 14px/1.4 "DejaVu Sans", Arial, sans-serif; margin: 24px; color: #222; }
h1 { font-size: 22px; margin: 0 0 4px; } h2 { font-size: 17px; margin: 24px 0 8px; }
.meta { color: #555; margin: 2px 0; } .meta code { font-size: 12px; }
.mapbox { display: flex; gap: 32px; align-items: flex-start; flex-wrap: wrap; }
.plate { display: grid; gap: 3px; }
.plate .label { font-size: 11px; color: #555; text-align: center; align-self: center; }
.well { width: 34px; height: 34px; border-radius: 50%; border: 1px solid #999;
        font-size: 9px; display: flex; align-items: center; justify-content: center; }
.p384 .well { width: 18px; height: 18px; font-size: 0; }
.well.empty { border-color: #ddd; }
.well.many { border: 2px solid #222; }
.legend span { display: inline-block; width: 14px; height: 14px; border-radius: 50%;
               vertical-align: middle; margin: 0 4px 0 12px; border: 1px solid #999; }
table { border-collapse: collapse; font-size: 12px; }
th, td { border-bottom: 1px solid #ddd; padding: 2px 5px; text-align: left; white-space: nowrap; }
th { background: #f4f4f4; cursor: pointer; position: sticky; top: 0; }
th.sorted-up::after { content: " \25B2"; } th.sorted-down::after { content: " \25BC"; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
svg.plot { background: #fff; } svg.plot .kept { fill: #e3f1e3; }
svg.plot .q20 { stroke: #999; stroke-dasharray: 3 2; stroke-width: 0.6; }
svg.plot polyline { fill: none; stroke: #225; stroke-width: 1; }
svg.thumb polyline { fill: none; stroke-width: 0.8; }
svg.histogram rect { fill: #4a7ab5; } svg.histogram text { font-size: 10px; fill: #333; }
@media print { select, .noprint { display: none; } body { margin: 8mm; }
               th { position: static; } tr { break-inside: avoid; } }
)";

// Sorting the table by a column (a click on its heading, or the page's address ending in
// #sort=COLUMN or #sort=-COLUMN), and colouring the map by the chosen measure (the list above
// the map, or #measure=crl, q20_bases or status in the address). Every colour
// and number is in the page already; the script only orders rows and swaps colours.
const char *const pageScript = R"(
(function () {
  var table = document.getElementById('reads');
  var body = table.tBodies[0];
  function sortBy(column, descending) {
    var heads = table.tHead.rows[0].cells;
    var index = -1;
    for (var i = 0; i < heads.length; i++) {
      heads[i].classList.remove('sorted-up', 'sorted-down');
      if (heads[i].dataset.column === column) index = i;
    }
    if (index < 0) return;
    var numeric = heads[index].dataset.type === 'number';
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var x = a.cells[index].dataset.value, y = b.cells[index].dataset.value;
      var empty = (x === '') - (y === '');
      if (empty) return empty; /* empty cells last, whatever the direction */
      var order = numeric ? Number(x) - Number(y) : x.localeCompare(y);
      if (order === 0) order = Number(a.dataset.order) - Number(b.dataset.order);
      return descending ? -order : order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
    heads[index].classList.add(descending ? 'sorted-down' : 'sorted-up');
    heads[index].dataset.descending = descending ? '1' : '';
  }
  var heads = table.tHead.rows[0].cells;
  for (var i = 0; i < heads.length; i++) {
    if (!heads[i].dataset.column) continue;
    heads[i].addEventListener('click', function () {
      sortBy(this.dataset.column, !this.dataset.descending && this.classList.contains('sorted-up'));
    });
  }
  var measure = document.getElementById('measure');
  function colour() {
    var wells = document.querySelectorAll('.well[data-crl]');
    for (var i = 0; i < wells.length; i++)
      wells[i].style.background = wells[i].getAttribute('data-' + measure.value);
    var legends = document.querySelectorAll('.legend');
    for (var j = 0; j < legends.length; j++)
      legends[j].hidden = legends[j].dataset.measure !== measure.value;
  }
  /* The address may choose both: #sort=-crl&measure=status */
  var hash = decodeURIComponent(location.hash.replace(/^#/, '')).split('&');
  for (var h = 0; h < hash.length; h++) {
    var pair = hash[h].split('=');
    if (pair[0] === 'measure' && measure) measure.value = pair[1];
    if (pair[0] === 'sort' && pair[1]) sortBy(pair[1].replace(/^-/, ''), pair[1].charAt(0) === '-');
  }
  if (measure) { measure.addEventListener('change', colour); colour(); }
})();
)";

} // namespace

// Gives plain text that the caller must still escape. Null, missing and boolean values become an
// empty string, which the page's script sorts last.
QString HtmlReportWriter::cellText(const QString &column, const QJsonValue &value)
{
    if (value.isDouble()) {
        // The decimals of the TSV report: qualities and identity with 2, signals with 1.
        const double v = value.toDouble();
        // The column's name decides the decimals and is tested before the whole-number case, so a
        // quality of exactly 40 prints as 40.00 and lines up with its neighbours.
        if (column.endsWith(QLatin1String("quality")) || column == QLatin1String("identity"))
            return QString::number(v, 'f', 2);
        if (column.startsWith(QLatin1String("signal_")))
            return QString::number(v, 'f', 1);
        // Whole numbers lose their decimals: 812 prints as 812, while 0.456 prints as 0.46. Below
        // 1e15 a double holds whole numbers exactly and the cast to qint64 stays in range.
        return v == std::floor(v) && std::abs(v) < 1e15 ? QString::number(qint64(v))
                                                        : QString::number(v, 'f', 2);
    }
    return value.isString() ? value.toString() : QString();
}

// Both kinds of quotes are replaced too, so the result fits into element text and quoted
// attributes alike. Each input character is visited once, so the ampersand of an inserted entity
// is not escaped again. Apply it once only to a given text.
QString HtmlReportWriter::escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        // Tabs and line ends fall below 0x20 too and get the same mark.
        default:
            // Control characters would break nothing but show as nothing: a visible mark.
            out += c.unicode() < 0x20 ? QChar(0xfffd) : c;
        }
    }
    return out;
}

// Two kinds of measure: status is matched by its exact text, anything else is read as a number of
// bases. The status texts must stay equal to those the report rows carry, as an unmatched one
// falls through to red.
QString HtmlReportWriter::wellColor(const QJsonObject &row, const QString &measure)
{
    if (measure == QLatin1String("status")) {
        const QString status = row.value(QStringLiteral("status")).toString();
        if (status == QLatin1String("ok"))
            return QStringLiteral("#1a9850");
        if (status == QLatin1String("no quality values"))
            return QLatin1String(unknownColor);
        if (status == QLatin1String("no alignment"))
            return QStringLiteral("#fc8d59");
        return QStringLiteral("#d73027"); // unreadable, damaged, not a trace
    }
    const QJsonValue value = row.value(measure);
    if (!isNumber(value))
        return QLatin1String(unknownColor);
    const double bases = value.toDouble();
    // The loop does not stop at the first match, so the highest bound reached wins: 299 ends at
    // the band from 100, 300 at the band from 300. A value below 0 keeps the first colour.
    const char *color = lengthBands[0].color;
    for (const Band &band : lengthBands) {
        if (bases >= band.from)
            color = band.color;
    }
    return QLatin1String(color);
}

QJsonObject HtmlReportWriter::rowOf(const ReportWriter::Entry &entry,
                                    const ReportWriter::Options &options)
{
    return ReportWriter::rowOf(ReportWriter::reportOf(entry, options), options);
}

// Builds the report once and uses it for both the row and the trimmed range, so table and pictures
// agree on what was kept.
HtmlReportWriter::Read HtmlReportWriter::readOf(const ReportWriter::Entry &entry,
                                                const ReportWriter::Options &options)
{
    const ReadReport report = ReportWriter::reportOf(entry, options);
    Read read;
    read.file = entry.file;
    read.row = ReportWriter::rowOf(report, options);
    read.well = PlateWell::of(entry.trace, entry.file);
    // An entry without a trace still gets its row and well, so it appears in the map or the list
    // and in the table, with blank picture cells.
    if (!entry.trace)
        return read;
    const Trace &trace = *entry.trace;
    // The trimmed range as its row gives it: none without quality values or when nothing is kept.
    const bool trimmed = report.scored && report.kept.length > 0;
    // The drawing functions take an inclusive range, or -1 for none: start 25 and length 600
    // become 25 to 624.
    const int trimStart = trimmed ? report.kept.start : -1;
    const int trimEnd = trimmed ? report.kept.start + report.kept.length - 1 : -1;
    read.qualityPlot = qualityPlotOf(trace.baseScores(), trace.baseCount(), trimStart, trimEnd);
    read.thumbnail = thumbnailOf(trace, trimStart, trimEnd);
    return read;
}

// Collects wells, instruments and dates in one pass, then writes the page from top to bottom. The
// position of a read in reads is its identity throughout: byWell and withoutWell hold such
// indexes, and the table keeps it as data-order. The first of page.columns must be the file,
// because that column is shown as a file name and followed by the pictures.
QByteArray HtmlReportWriter::page(const QVector<Read> &reads, const Page &page)
{
    // The order matters: the first entry gives the initial colours and the first two are the
    // lengths that share a legend. The names are also row keys, data attributes and the values of
    // the select list.
    const QStringList measures = {QStringLiteral("crl"), QStringLiteral("q20_bases"),
                                  QStringLiteral("status")};
    // The plate: 384 wells when a well lies beyond H12's rows or columns.
    bool large = false;
    // The factor is 24 for both plate sizes, because the size is not known until all reads are
    // seen. B3 (row 1, column 2) has key 26; the map looks wells up with the same formula.
    QMap<int, QVector<int>> byWell; // row * 24 + column -> reads
    QVector<int> withoutWell;
    QSet<QString> instruments;
    QStringList dates;
    for (int i = 0; i < reads.size(); ++i) {
        const Read &read = reads.at(i);
        if (read.well.isValid()) {
            // One well such as A13 or I1 is enough to switch the whole map to 16 by 24.
            large = large || read.well.row >= 8 || read.well.column >= 12;
            byWell[read.well.row * 24 + read.well.column].append(i);
        } else {
            withoutWell.append(i);
        }
        const QString instrument = read.row.value(QStringLiteral("instrument")).toString();
        if (!instrument.isEmpty())
            instruments.insert(instrument);
        const QString date = read.row.value(QStringLiteral("run_date")).toString();
        if (!date.isEmpty())
            dates << date;
    }
    // Dates are compared as text, so first and last span the true range when they are written year
    // first with padded numbers.
    std::sort(dates.begin(), dates.end());
    const int rows = large ? 16 : 8;
    const int columns = large ? 24 : 12;

    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<meta name=\"viewport\" content=\"width=device-width\">\n");
    html += QStringLiteral("<title>%1</title>\n<style>%2</style>\n</head>\n<body>\n")
                .arg(escaped(page.title), QLatin1String(pageStyle));
    html += QStringLiteral("<h1>%1</h1>\n").arg(escaped(page.title));
    // A QSet has no fixed order; sorting makes the same reads give the same line each time.
    QStringList instrumentList = instruments.values();
    instrumentList.sort();
    // The texts go into one arg() call, which fills its markers in a single pass, so a percent
    // sign followed by a digit in an instrument's name is left alone. The same holds for the file
    // names further down.
    html += QStringLiteral("<p class=\"meta\">%1 reads · instruments: %2 · run dates: %3</p>\n")
                .arg(reads.size())
                .arg(escaped(instrumentList.isEmpty() ? QStringLiteral("not given")
                                                      : instrumentList.join(QStringLiteral(", "))),
                     escaped(dates.isEmpty() ? QStringLiteral("not given")
                                 : dates.first() == dates.last()
                                 ? dates.first()
                                 : dates.first() + QStringLiteral(" to ") + dates.last()));
    html += QStringLiteral("<p class=\"meta\">Made by velutra %1 on %2: <code>%3</code></p>\n")
                .arg(escaped(page.version), escaped(page.generated), escaped(page.commandLine));

    // The plate map.
    html += QStringLiteral("<h2>Plate map</h2>\n<p class=\"noprint\">Colour by <select "
                           "id=\"measure\"><option value=\"crl\">contiguous read length (CRL)"
                           "</option><option value=\"q20_bases\">Q20 bases</option><option "
                           "value=\"status\">status</option></select></p>\n");
    // One grid column more than the plate has, for the row letters; the empty div fills the corner
    // above them. The cells that follow must come in strict row order, since the grid places them
    // by position.
    html += QStringLiteral("<div class=\"mapbox\">\n<div class=\"plate %1\" style=\"grid-template-"
                           "columns: repeat(%2, auto)\">\n<div></div>")
                .arg(large ? QStringLiteral("p384") : QStringLiteral("p96"))
                .arg(columns + 1);
    for (int c = 0; c < columns; ++c)
        html += QStringLiteral("<div class=\"label\">%1</div>").arg(c + 1);
    html += QLatin1Char('\n');
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<div class=\"label\">%1</div>").arg(QChar('A' + r));
        for (int c = 0; c < columns; ++c) {
            const PlateWell well {r, c};
            // value() returns an empty list for a free well without adding a key to the map.
            const QVector<int> here = byWell.value(r * 24 + c);
            if (here.isEmpty()) {
                html += QStringLiteral("<div class=\"well empty\" style=\"background:%1\" "
                                       "title=\"%2: no read\"></div>")
                            .arg(QLatin1String(emptyColor), well.name());
                continue;
            }
            // A well of several reads (two runs of one plate) shows its first and lists all.
            const QJsonObject &row = reads.at(here.first()).row;
            QStringList tips;
            for (int i : here) {
                const QJsonObject &r2 = reads.at(i).row;
                tips << QStringLiteral("%1 — CRL %2, Q20 %3, %4")
                            .arg(reads.at(i).file,
                                 cellText(QStringLiteral("crl"), r2.value(QStringLiteral("crl"))),
                                 cellText(QStringLiteral("q20_bases"),
                                          r2.value(QStringLiteral("q20_bases"))),
                                 cellText(QStringLiteral("status"),
                                          r2.value(QStringLiteral("status"))));
            }
            // The CRL colour is written as the style itself, so the map is coloured even where
            // scripts do not run.
            html += QStringLiteral("<div class=\"well%1\" style=\"background:%2\"")
                        .arg(here.size() > 1 ? QStringLiteral(" many") : QString(),
                             wellColor(row, measures.first()));
            // One colour per measure, which the script copies into the background when the list
            // changes. It finds wells by data-crl, so empty wells, which lack it, keep their grey.
            for (const QString &measure : measures)
                html += QStringLiteral(" data-%1=\"%2\"")
                            .arg(measure == QLatin1String("q20_bases") ? QStringLiteral("q20_bases")
                                                                       : measure,
                                 wellColor(row, measure));
            // The tip is escaped after joining, so file names and status texts are covered
            // together. The number of reads is shown only when there is more than one.
            html += QStringLiteral(" title=\"%1: %2\">%3</div>")
                        .arg(well.name(), escaped(tips.join(QStringLiteral("; "))),
                             here.size() > 1 ? QString::number(here.size()) : QString());
        }
        html += QLatin1Char('\n');
    }
    html += QStringLiteral("</div>\n<div>\n");
    // Runs parallel to lengthBands, entry by entry. The dashes are not ASCII, hence fromUtf8()
    // below.
    const char *const bandNames[] = {"under 100", "100–299", "300–499", "500–699", "700 or more"};
    // CRL and Q20 bases each get their own copy of the length legend; the script shows the one
    // whose data-measure equals the chosen value.
    for (const QString &measure : measures.mid(0, 2)) {
        html += QStringLiteral("<p class=\"legend\" data-measure=\"%1\">").arg(measure);
        for (int b = 0; b < 5; ++b)
            html += QStringLiteral("<span style=\"background:%1\"></span>%2")
                        .arg(QLatin1String(lengthBands[b].color), QString::fromUtf8(bandNames[b]));
        html += QStringLiteral("<span style=\"background:%1\"></span>no quality values</p>\n")
                    .arg(QLatin1String(unknownColor));
    }
    // These colours repeat the ones returned by wellColor() for status, so a change there has to
    // be made here too.
    html += QStringLiteral("<p class=\"legend\" data-measure=\"status\" hidden><span "
                           "style=\"background:#1a9850\"></span>ok<span style=\"background:"
                           "#fc8d59\"></span>no alignment<span style=\"background:%1\"></span>no "
                           "quality values<span style=\"background:#d73027\"></span>unreadable, "
                           "damaged or not a trace</p>\n")
                .arg(QLatin1String(unknownColor));
    if (!withoutWell.isEmpty()) {
        html += QStringLiteral("<p>Reads without a well:</p>\n<ul class=\"nowell\">\n");
        for (int i : withoutWell)
            html += QStringLiteral("<li>%1</li>\n").arg(escaped(reads.at(i).file));
        html += QStringLiteral("</ul>\n");
    }
    html += QStringLiteral("</div>\n</div>\n");

    // The histogram of contiguous read lengths.
    QVector<int> lengths;
    for (const Read &read : reads) {
        const QJsonValue crl = read.row.value(QStringLiteral("crl"));
        // Reads without a number are left out rather than counted as length 0, which would raise a
        // false first bar.
        if (isNumber(crl))
            lengths << int(crl.toDouble());
    }
    html += QStringLiteral("<h2>Contiguous read length</h2>\n");
    if (lengths.isEmpty()) {
        html += QStringLiteral("<p>No read has quality values.</p>\n");
    } else {
        const int longest = *std::max_element(lengths.begin(), lengths.end());
        // Room for the longest read's own bin: 812 / 50 + 1 = 17 bins, the last covering 800 to
        // 849. A length of exactly 50 falls into the second bin.
        const int bins = longest / histogramBin + 1;
        QVector<int> counts(bins, 0);
        for (int length : lengths)
            ++counts[length / histogramBin];
        const int most = *std::max_element(counts.begin(), counts.end());
        const int barWidth = 18;
        const int height = 120;
        html += QStringLiteral("<svg class=\"histogram\" width=\"%1\" height=\"%2\" role=\"img\">"
                               "<title>reads by contiguous read length, in bins of %3 bases"
                               "</title>")
                    .arg(bins * barWidth + 40)
                    .arg(height + 30)
                    .arg(histogramBin);
        for (int b = 0; b < bins; ++b) {
            // The fullest bin gets the full height and the others their share: 3 reads against 8
            // give 3 * 120 / 8 = 45. The divisor is at least 1, since there is at least one length
            // here.
            const int h = counts.at(b) * height / most;
            // An empty bin keeps its place on the axis but has no bar or number. Bars start 12
            // units below the top, which leaves room for the count 2 units above the tallest one.
            if (counts.at(b) > 0)
                html += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"><title>"
                                       "%5–%6: %7 reads</title></rect><text x=\"%8\" y=\"%9\" "
                                       "text-anchor=\"middle\">%7</text>")
                            .arg(b * barWidth + 20)
                            .arg(height - h + 12)
                            .arg(barWidth - 2)
                            .arg(h)
                            .arg(b * histogramBin)
                            .arg(b * histogramBin + histogramBin - 1)
                            .arg(counts.at(b))
                            .arg(b * barWidth + 20 + (barWidth - 2) / 2)
                            .arg(height - h + 10);
            // Labelling every fourth bin (0, 200, 400, ...) keeps the numbers from running into
            // each other.
            if (b % 4 == 0)
                html += QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>")
                            .arg(b * barWidth + 20)
                            .arg(height + 26)
                            .arg(b * histogramBin);
        }
        html += QStringLiteral("</svg>\n");
    }

    // The table.
    html += QStringLiteral("<h2>Reads</h2>\n<table id=\"reads\">\n<thead><tr><th "
                           "data-column=\"well\" data-type=\"text\">well</th>");
    // A column counts as numeric once any read has a number in it, because single rows may be
    // empty. This sets both the alignment of its cells and how the script compares them.
    QVector<bool> numeric(page.columns.size(), false);
    for (int c = 0; c < page.columns.size(); ++c) {
        for (const Read &read : reads) {
            if (isNumber(read.row.value(page.columns.at(c)))) {
                numeric[c] = true;
                break;
            }
        }
        // The script finds a column by data-column and compares by data-type. The two picture
        // headings carry neither, so a click on them does nothing.
        html += QStringLiteral("<th data-column=\"%1\" data-type=\"%2\">%1</th>")
                    .arg(escaped(page.columns.at(c)),
                         numeric.at(c) ? QStringLiteral("number") : QStringLiteral("text"));
        // The pictures next to the file they show.
        if (c == 0)
            html += QStringLiteral("<th>quality along the read</th><th>poorest stretch</th>");
    }
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (int i = 0; i < reads.size(); ++i) {
        const Read &read = reads.at(i);
        // Wells sort as A1, A2, ..., not A1, A10, A11.
        const QString wellKey = read.well.isValid()
            ? QStringLiteral("%1%2")
                  .arg(QChar('A' + read.well.row))
                  .arg(read.well.column + 1, 2, 10, QLatin1Char('0'))
            : QString();
        // data-order is the read's original position, with which the script breaks ties. The key
        // pads the column number, so B3 is stored as B03 while the cell shows the well's own name.
        html += QStringLiteral("<tr data-order=\"%1\"><td data-value=\"%2\">%3</td>")
                    .arg(i)
                    .arg(wellKey, read.well.name());
        for (int c = 0; c < page.columns.size(); ++c) {
            const QJsonValue value = read.row.value(page.columns.at(c));
            const QString text = cellText(page.columns.at(c), value);
            // Sorting uses 17 significant digits, enough to tell any two doubles apart: 38.121 and
            // 38.124 both show as 38.12 but still sort correctly.
            const QString sortValue =
                value.isDouble() ? QString::number(value.toDouble(), 'g', 17) : text;
            // The pictures are inserted unescaped because they are markup, made of numbers and
            // fixed text only. An empty one still gets its cell, or the later columns would shift
            // against their headings.
            if (c == 0) {
                // The file's name, its folder in the tip: a plate's folder is the same for all.
                html += QStringLiteral("<td data-value=\"%1\" title=\"%1\">%2</td><td>%3</td>"
                                       "<td>%4</td>")
                            .arg(escaped(sortValue), escaped(QFileInfo(text).fileName()),
                                 read.qualityPlot, read.thumbnail);
                continue;
            }
            html += QStringLiteral("<td%1 data-value=\"%2\">%3</td>")
                        .arg(numeric.at(c) ? QStringLiteral(" class=\"num\"") : QString(),
                             escaped(sortValue), escaped(text));
        }
        html += QStringLiteral("</tr>\n");
    }
    // The script stands after the table because it looks up its elements as soon as it runs.
    html += QStringLiteral("</tbody>\n</table>\n<script>%1</script>\n</body>\n</html>\n")
                .arg(QLatin1String(pageScript));
    // Must stay UTF-8, the encoding the page's head declares.
    return html.toUtf8();
}
