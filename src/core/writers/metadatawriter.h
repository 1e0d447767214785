#ifndef VELUTRA_METADATAWRITER_H
#define VELUTRA_METADATAWRITER_H

class OutputBuffer;
class Trace;

/// The metadata listing of a trace, as --metadatas prints it.
class MetadataWriter
{
public:
    /// Key column width in bytes; a longer key is followed by its value with no space.
    static constexpr int keyWidth = 10;

    /// Writes "base count N", then one line per metadata key in sorted order: the key in UTF-8
    /// padded with spaces to keyWidth bytes, then the value's text.
    static void write(const Trace &trace, OutputBuffer &out);
};

#endif
