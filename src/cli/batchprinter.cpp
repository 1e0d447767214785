#include "batchprinter.h"

#include "fastawriter.h"
#include "fastqwriter.h"
#include "metadatawriter.h"
#include "outputbuffer.h"
#include "scfwriter.h"
#include "trace.h"
#include "tsvwriter.h"

#include <QCoreApplication>

#include <iterator>

namespace {

void writeFasta(const BatchPrinter::Record &record, OutputBuffer &out)
{
    FastaWriter::write(record.name, record.trace.sequence(), out);
    out.append('\n');
}

void writeFastq(const BatchPrinter::Record &record, OutputBuffer &out)
{
    FastqWriter::write(record.name, record.trace.sequence(), record.trace.baseScores(), out);
}

void writeTsv(const BatchPrinter::Record &record, OutputBuffer &out)
{
    TsvWriter::write(record.trace, out);
}

void writeMetadatas(const BatchPrinter::Record &record, OutputBuffer &out)
{
    MetadataWriter::write(record.trace, out);
}

const BatchPrinter printers[] = {
    {"metadatas", QT_TRANSLATE_NOOP("CommandLineInterpreter", "print metadatas"), nullptr,
     writeMetadatas, false},
    {"fasta", QT_TRANSLATE_NOOP("CommandLineInterpreter", "export sequence"), nullptr, writeFasta,
     true},
    {"fastq",
     QT_TRANSLATE_NOOP("CommandLineInterpreter", "export sequence and quality scores as FASTQ"),
     nullptr, writeFastq, true},
    {"tsv", QT_TRANSLATE_NOOP("CommandLineInterpreter", "export trace data as tabular"), nullptr,
     writeTsv, true},
    {"scf", QT_TRANSLATE_NOOP("CommandLineInterpreter", "write the read as an SCF file"), "OUT",
     nullptr, true, ScfWriter::toBytes},
    {"png", QT_TRANSLATE_NOOP("CommandLineInterpreter", "draw the trace into a PNG picture"), "OUT",
     nullptr, false},
    {"svg", QT_TRANSLATE_NOOP("CommandLineInterpreter", "draw the trace into an SVG picture"),
     "OUT", nullptr, false},
};

} // namespace

const BatchPrinter *BatchPrinter::table(int *count)
{
    *count = int(std::size(printers));
    return printers;
}

const BatchPrinter *BatchPrinter::find(const QString &option)
{
    for (const BatchPrinter &printer : printers) {
        if (option == QLatin1String(printer.option))
            return &printer;
    }
    return nullptr;
}
