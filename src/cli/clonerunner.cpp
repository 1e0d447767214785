#include "clonerunner.h"

#include "genbankreader.h"
#include "outputbuffer.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Bytes for one TSV cell: tabs and line breaks become spaces.
QByteArray cell(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return bytes;
}

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The whole of a file that should be small enough to hold (a map, a list of reads); empty,
// after an error line, when it cannot be read.
bool readWhole(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        printError(QStringLiteral("cannot read '%1': it is a folder").arg(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("cannot read '%1': %2")
                       .arg(path,
                            QFileInfo::exists(path) ? file.errorString()
                                                    : QStringLiteral("no such file")));
        return false;
    }
    *bytes = file.readAll();
    return true;
}

} // namespace

bool CloneRunner::wanted(const QCommandLineParser &parser)
{
    return parser.isSet(QStringLiteral("features")) || parser.isSet(QStringLiteral("verify")) ||
        parser.isSet(QStringLiteral("assemble"));
}

CloneRunner::CloneRunner(const QCommandLineParser &parser)
    : mParser(parser)
{ }

bool CloneRunner::run()
{
    if (mParser.isSet(QStringLiteral("features"))) {
        if (mParser.isSet(QStringLiteral("verify")) || mParser.isSet(QStringLiteral("assemble"))) {
            printError(QStringLiteral("--features cannot go with --verify or --assemble"));
            return false;
        }
        return listFeatures(mParser.value(QStringLiteral("features")));
    }
    return false;
}

bool CloneRunner::listFeatures(const QString &path)
{
    QByteArray bytes;
    if (!readWhole(path, &bytes))
        return false;
    QString error;
    const QVector<GenBankReader::Record> records = GenBankReader::read(bytes, &error);
    if (records.isEmpty()) {
        printError(QStringLiteral("%1: %2").arg(path, error));
        return false;
    }
    bool good = true;
    OutputBuffer out(stdout);
    out.append(
        QByteArrayLiteral("record\tlength\ttopology\ttype\tstart\tend\tstrand\tlocation\tlabel\n"));
    for (const GenBankReader::Record &record : records) {
        if (!record.error.isEmpty()) {
            printError(QStringLiteral("%1: record '%2': %3").arg(path, record.name, record.error));
            good = false;
            continue;
        }
        for (const QString &warning : record.warnings)
            printError(QStringLiteral("%1: record '%2': %3").arg(path, record.name, warning));
        const QByteArray name = cell(record.name);
        const QByteArray topology = record.circular ? "circular" : "linear";
        for (const SequenceFeature &feature : record.features) {
            out.append(name);
            out.append('\t');
            out.appendNumber(record.length);
            out.append('\t');
            out.append(topology);
            out.append('\t');
            out.append(cell(feature.type));
            out.append('\t');
            if (!feature.segments.isEmpty()) {
                out.appendNumber(feature.start());
                out.append('\t');
                out.appendNumber(feature.end());
                out.append('\t');
                out.append(feature.strand() == Sequence::Reverse ? '-' : '+');
            } else {
                out.append("\t\t", 2);
            }
            out.append('\t');
            out.append(cell(feature.location));
            out.append('\t');
            out.append(cell(feature.label()));
            out.append('\n');
        }
    }
    if (!out.finish()) {
        printError(QStringLiteral("cannot write to standard output"));
        return false;
    }
    return good;
}
