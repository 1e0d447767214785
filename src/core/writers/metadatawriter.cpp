/*
 * Lists a trace's metadata into the caller's OutputBuffer and leaves finishing that buffer to the
 * caller.
 */
#include "metadatawriter.h"

#include "outputbuffer.h"
#include "trace.h"

void MetadataWriter::write(const Trace &trace, OutputBuffer &out)
{
    out.append(QByteArrayLiteral("base count "));
    out.appendNumber(trace.baseCount());
    out.append('\n');
    const QStringList keys = trace.keys();
    for (const QString &key : keys) {
        QByteArray line = key.toUtf8();
        // The pad counts bytes, not characters: a 4-byte key gets 6 spaces.
        if (line.size() < keyWidth)
            line.append(keyWidth - line.size(), ' ');
        line += trace.value(key).toString().toUtf8();
        line += '\n';
        out.append(line);
    }
}
